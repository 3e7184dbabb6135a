#pragma once
// The process holds the FTP, portal and file passwords in memory: a core dump or another
// process of the same user attaching to it would hand them out.

namespace pv {

// No core file, and no attaching debugger or /proc/<pid>/mem reader of the same user.
void refuseCoreDumps();

} // namespace pv
