/*
 * Logs a user in to the web portal and keeps its answer as settings.ini in the data folder.
 * portalLogin saves the web credentials and any chosen host to ftpb.ini, removes the earlier
 * answer, requests a new one, checks it with portalAnswerProblem, writes it with savePrivateFile
 * and reads Success and Reason back from the written file. Each failure returns Success false with
 * a reason, and since removal comes before the request, a failed login does not return the earlier
 * answer's outcome.
 */
#include "core/companions/portal_login.h"

#include "core/companions/portal_answer.h"
#include "core/companions/portal_host.h"
#include "core/companions/portal_request.h"
#include "core/settings/ini_file.h"
#include "core/settings/private_files.h"
#include "core/settings/setting_keys.h"
#include "core/settings/settings_store.h"

#include <QDir>
#include <QFile>

namespace pv {
namespace {

QString settingsIniPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("ftpb.ini"));
}

// An unsaved credential is no reason to refuse the login: the session still has it.
void rememberCredentials(Settings& settings, const QString& dataFolder, const SecretStore& secrets,
                         const QString& userName, const QString& password, const QString& host) {
    settings.WebUser = userName;
    settings.WebPass = password;
    // Without a host, Host keeps its old value and only the web user and password are saved.
    if (host.isEmpty()) {
        saveSettingFields(settingsIniPath(dataFolder), settings,
                          {&Settings::WebUser, &Settings::WebPass}, secrets);
        return;
    }
    settings.Host = host;
    saveSettingFields(settingsIniPath(dataFolder), settings,
                      {&Settings::WebUser, &Settings::WebPass, &Settings::Host}, secrets);
}

bool storeAnswer(const QString& path, const QByteArray& body) {
    return savePrivateFile(path, body);
}

} // namespace

QString portalAnswerPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("settings.ini"));
}

void discardPortalAnswer(const QString& dataFolder) {
    QFile::remove(portalAnswerPath(dataFolder));
}

PortalLoginOutcome readPortalAnswer(const QString& dataFolder) {
    const IniFile answer(portalAnswerPath(dataFolder));
    return {answer.readBool(startupSection(), QStringLiteral("Success"), false),
            answer.readString(startupSection(), QStringLiteral("Reason"))};
}

PortalLoginOutcome portalLogin(Settings& settings, const QString& dataFolder,
                               const SecretStore& secrets, const QString& userName,
                               const QString& password, const std::function<bool()>& keepGoing) {
    const QString host = portalHostFor(userName, settings);
    rememberCredentials(settings, dataFolder, secrets, userName, password, host);
    // Comes before the host check, so a user with no configured portal also loses the earlier
    // answer.
    discardPortalAnswer(dataFolder);
    if (host.isEmpty())
        return {false, QStringLiteral("No portal server is configured for this user name")};

    const PortalRequest request{host,
                                settings.PortalPort,
                                userName,
                                password,
                                settings.CAFile,
                                settings.ConnectTimeout,
                                settings.ResponseTimeout};
    const PortalReply reply = requestPortalAnswer(request, keepGoing);
    if (!reply.ok())
        return {false, reply.error};
    if (const std::optional<QString> problem = portalAnswerProblem(reply.body))
        return {false, *problem};
    // The body passed every check but could not be written; the message names the file in native
    // form.
    if (!storeAnswer(portalAnswerPath(dataFolder), reply.body))
        return {false, QStringLiteral("Cannot write ") +
                           QDir::toNativeSeparators(portalAnswerPath(dataFolder))};
    // The outcome is read from the stored file, through IniFile, rather than from the reply body.
    return readPortalAnswer(dataFolder);
}

} // namespace pv
