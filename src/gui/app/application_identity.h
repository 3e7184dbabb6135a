#pragma once
// The names the program gives itself: the organisation and application names under which its
// registry stand-in and data folder are found, and its version. No display name is set: the
// desktop would append it to every window title, and the titles are the windows' captions.

namespace pv {

void setApplicationIdentity();

} // namespace pv
