#pragma once
// The server's side of Purge Files and Delete Selected Files: what a type folder holds, asked of
// the server when the command needs it, never taken from the server list a connect made.

#include "core/jobs/job_removal.h"

namespace pv {

class FtpFacade;

// A fresh name listing of the folder through the facade; nothing when the listing failed.
ServerFolderNames serverFolderNames(FtpFacade& facade);

} // namespace pv
