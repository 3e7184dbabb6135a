#pragma once
// The download commands: all new dictations, or the selected ones (menu, tool bar, server list
// pop-up, and a drag from the server list onto the local list).

namespace pv {

struct ConnectionContext;

// Asks, selects the new jobs (N and S) of the server list and downloads them.
void mnuDnldNewFilesClick(ConnectionContext& context);

// Checks the selected server jobs against the user's rights, asks, and downloads them in list
// order.
void mnuDnldSelFilesClick(ConnectionContext& context);

} // namespace pv
