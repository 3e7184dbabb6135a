#pragma once
// Connecting to the job-type folders after a successful logon: the root folder, the temporary
// upload names an earlier session left behind, the administrator's permissions, the listing of
// every folder the user may see into the server list, the status and connection lines, and the
// synchronisation of the server names.

namespace pv {

struct ConnectionContext;

// The facade's connectJobFolders step: whether the connection stands. False when the root
// folder cannot be entered, when the busy window's Cancel was pressed during the folder walk,
// and when the permission file cannot be read (context.permissionsUnreadable is then set).
bool ConnectJobFolders(ConnectionContext& context);

} // namespace pv
