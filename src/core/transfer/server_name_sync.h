#pragma once
// Bringing the server's job names in line with the local jobs: the server follows the local
// status letter, STAT marker and transcriptionist code by renames, and the local job follows
// the server in two cases (Q becomes U when the server shows U; anything becomes E when the
// server shows E).

namespace pv {

struct ConnectionContext;

// Runs in local-list order, then server-list order, over the pairs of rows of one job. Server
// rows are indexed by job identity, so the work grows with the number of jobs, not with
// their pairs.
void SyncServerNames(ConnectionContext& context);

} // namespace pv
