#pragma once
// The commands that change a job's status: Completed or Downloaded and Mark Attachment for QA
// change the selected local jobs and let the synchronisation carry the change to the server;
// Change Status to New renames one server job directly. None runs while a transfer does: it
// would rename files inside it.

#include <QString>

namespace pv {

struct ConnectionContext;

// "Change Status To" > "Co&mpleted" or "Downloade&d": the letter is the caption's first one
// once its "&" is removed.
void StatusToClick(ConnectionContext& context, const QString& caption);

// "Change Status to New" on the server list: the first selected server job becomes N. A local
// copy of the job would set the server back at the next synchronisation, so the question says so
// and offers to remove the copy (only as Delete Selected Files would).
void pmnuChangetoNewClick(ConnectionContext& context);

// "Mark Attachment for QA": each selected local job's first document gets P and the job M. The
// jobs without a document are named before the question, and left as they are.
void pmnuMarkQAClick(ConnectionContext& context);

} // namespace pv
