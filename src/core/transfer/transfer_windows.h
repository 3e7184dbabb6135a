#pragma once
// The screen around a transfer command: the main window's progress bar and the progress window
// shown, and the list the command works from and the connect button disabled, for as long as it
// runs; and the progress window's Cancel, tested before each job.

namespace pv {

struct CancelFlags;
class UserInterface;

enum class TransferSource { ServerList, LocalList };

void showTransfer(UserInterface& ui, TransferSource source, bool visible);

// Lets pending messages run; true, with the flag cleared, when Cancel was pressed meanwhile.
bool transferCancelled(UserInterface& ui, CancelFlags& flags);

} // namespace pv
