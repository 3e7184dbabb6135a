#pragma once
// The web portal login as the login dialog runs it: remember the portal credentials, choose
// the portal host (which also becomes the FTP host), fetch the portal's answer into the
// hand-over file settings.ini in the data folder, and read its Success and Reason. Needs no
// GUI: the caller only lends a callback that keeps its messages running.

#include "core/settings/secret_store.h"
#include "core/settings/settings.h"

#include <QString>
#include <functional>

namespace pv {

struct PortalLoginOutcome {
    bool success = false; // Success of the stored answer
    QString reason;       // Reason of the stored answer, or why no answer was stored
};

QString portalAnswerPath(const QString& dataFolder);

// Removes the answer of an earlier login, so the connect step never imports a stale one.
void discardPortalAnswer(const QString& dataFolder);

// Success and Reason of settings.ini; no file reads as a failure with an empty reason.
PortalLoginOutcome readPortalAnswer(const QString& dataFolder);

// Writes WebUser, WebPass (protected) and the chosen host as Host to ftpb.ini and to
// `settings`, then replaces settings.ini with the portal's answer when it is a valid one.
// keepGoing: see requestPortalAnswer.
PortalLoginOutcome portalLogin(Settings& settings, const QString& dataFolder,
                               const SecretStore& secrets, const QString& userName,
                               const QString& password,
                               const std::function<bool()>& keepGoing = {});

} // namespace pv
