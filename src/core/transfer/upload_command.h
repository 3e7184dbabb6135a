#pragma once
// The upload commands: all new attachments (the local jobs in status A or M), or the selected
// local jobs (menu, tool bar, local list pop-up, and local rows dropped on the server list).
// Either ends by bringing the server's job names in line with the local ones.

namespace pv {

struct ConnectionContext;

// Asks once, selects the local jobs in status A or M and uploads them.
void mnuUploadAllClick(ConnectionContext& context);

// Asks and uploads the selected local jobs in list order.
void mnuUploadSelClick(ConnectionContext& context);

} // namespace pv
