#pragma once
// The connect command of the main window and the shared routines around it: the connect
// button and menu item, the server list's Refresh, and the local folders of the higher job
// types. The GUI's handlers call these and act on the outcome.

#include <QString>
#include <functional>

namespace pv {

struct ConnectionContext;

enum class ConnectOutcome {
    Connected,
    NotConnected,
    EndProgram, // the permission file could not be read; the user has been told
};

// Shows the web portal login; true when it succeeded and left settings.ini in the data folder.
using LoginStep = std::function<bool()>;

// The connect button went down (connect) or up (disconnect). Connecting runs the login, imports
// settings.ini when the login succeeded, and logs on; settings.ini is deleted at the end of
// every attempt.
ConnectOutcome ConnectButtonClick(ConnectionContext& context, bool buttonDown,
                                  const LoginStep& login);

// The menu item: only brings the progress window to the front while a transfer runs; otherwise
// flips the button (`buttonDown` is its state before) and runs ConnectButtonClick.
ConnectOutcome mnuConnectToFTPClick(ConnectionContext& context, bool buttonDown,
                                    const LoginStep& login);

// FtpLogon when the button is down, FtpLogoff otherwise; the facade's result.
bool ConnectOrDisconnect(ConnectionContext& context, bool buttonDown);

// The server list's Refresh: logs off and on again (listing every folder anew), then a NOOP.
// Does nothing but bring the progress window to the front while a transfer runs.
void RefreshConnection(ConnectionContext& context);

// Creates the local folders "Type10" up to "Type" + highestJobType in the data folder (start-up
// creates those for 1 to 9); existing ones, in any case, stay. False when one cannot be made.
bool createHigherJobTypeFolders(const QString& dataFolder, int highestJobType);

} // namespace pv
