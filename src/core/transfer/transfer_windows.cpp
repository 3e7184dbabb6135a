/*
 * Switches the progress display and the controls a transfer locks, and checks the progress
 * window's Cancel between jobs.
 */
#include "core/transfer/transfer_windows.h"

#include "core/ui/cancel_flags.h"
#include "core/ui/user_interface.h"

namespace pv {

void showTransfer(UserInterface& ui, TransferSource source, bool visible) {
    if (visible) {
        ui.setMainProgressVisible(true);
        ui.showProgress();
        ui.setProgressPosition(0);
        ui.setProgressBytes(QString());
    } else {
        ui.hideProgress();
        ui.setMainProgressVisible(false);
    }
    if (source == TransferSource::ServerList)
        ui.setServerListEnabled(!visible);
    else
        ui.setLocalListEnabled(!visible);
    ui.setConnectButtonEnabled(!visible);
}

bool transferCancelled(UserInterface& ui, CancelFlags& flags) {
    ui.processEvents();
    if (!flags.transferCancel)
        return false;
    // Cleared here so that one press ends only the transfer that sees it.
    flags.transferCancel = false;
    return true;
}

} // namespace pv
