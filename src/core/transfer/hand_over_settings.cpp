/*
 * Takes settings handed over in the data folder's settings.ini into ftpb.ini and the running
 * Settings. The import ID, the job types when not blank, and the size and filter keys are copied
 * into ftpb.ini first. Connection values are then reloaded from it, so the copies take effect. The
 * user name and the passwords are read from the hand-over file and then overwritten there with a
 * mask. The result is what MaxJobType gives for the user types.
 */
#include "core/transfer/hand_over_settings.h"

#include "core/settings/ini_file.h"
#include "core/settings/setting_keys.h"
#include "core/settings/settings.h"
#include "core/transfer/job_type_list.h"

#include <QDir>
#include <QList>
#include <utility>

namespace pv {

namespace {

constexpr int kJobTypeFloor = 9;
// Width TransID is forced to: padded with spaces and truncated, so "AB" becomes "AB   " and
// "ABCDEFG" becomes "ABCDE".
constexpr qsizetype kTransIdChars = 5;
const QString kMasked = QStringLiteral("******");

// Keys that the hand-over file and ftpb.ini share, copied as the text they hold.
const char* const kCopiedAsText[] = {"WavSize", "DssSize", "Mp3Size", "VoxSize", "DoFilter"};
// Each of these is overwritten in the hand-over file with kMasked once it has been read.
const char* const kSecrets[] = {"UserName", "Password", "EncryptPassword"};

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// Only these ports are kept; 11754 too becomes 21.
int acceptedPort(int port) {
    // Acts on the port already in Settings; this file neither reads nor writes a port in either
    // INI file.
    return port == 21 || port == 990 || port == 2500 ? port : 21;
}

void copyIntoMainFile(const IniFile& handOver, const QString& mainPath) {
    const QString section = startupSection();
    QList<std::pair<QString, QString>> copied;
    // ImportID is written as TransID even when empty. Job types are copied only when not blank, so
    // a blank hand-over keeps the existing UserType.
    copied.append({key("TransID"), handOver.readString(section, key("ImportID"))});
    const QString jobTypes = handOver.readString(section, key("JobTypes"));
    if (!jobTypes.trimmed().isEmpty())
        copied.append({key("UserType"), jobTypes});
    for (const char* name : kCopiedAsText)
        copied.append({key(name), handOver.readString(section, key(name))});
    IniFile(mainPath).writeStrings(section, copied);
}

void reloadConnectionValues(const QString& mainPath, Settings& settings) {
    const IniFile main(mainPath);
    const QString section = startupSection();
    // A default-constructed Settings supplies the value for each key that ftpb.ini lacks.
    const Settings defaults;
    settings.Host = main.readString(section, key("Host"), defaults.Host);
    settings.TransID = main.readString(section, key("TransID"), defaults.TransID)
                           .leftJustified(kTransIdChars, u' ', true);
    settings.UserType = main.readString(section, key("UserType"), defaults.UserType);
    settings.WavSize = main.readInt(section, key("WavSize"), defaults.WavSize);
    settings.DssSize = main.readInt(section, key("DssSize"), defaults.DssSize);
    settings.Mp3Size = main.readInt(section, key("Mp3Size"), defaults.Mp3Size);
    settings.VoxSize = main.readInt(section, key("VoxSize"), defaults.VoxSize);
    settings.DoFilter = main.readBool(section, key("DoFilter"), defaults.DoFilter);
}

} // namespace

QString handOverFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("settings.ini"));
}

QString mainSettingsFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("ftpb.ini"));
}

bool handOverSucceeded(const QString& dataFolder) {
    // False when the Success key is missing.
    return IniFile(handOverFilePath(dataFolder)).readBool(startupSection(), key("Success"), false);
}

int importHandOverSettings(const QString& dataFolder, Settings& settings) {
    const QString section = startupSection();
    const QString mainPath = mainSettingsFilePath(dataFolder);
    IniFile handOver(handOverFilePath(dataFolder));

    // Must come before the reload, which reads the copied values back from ftpb.ini.
    copyIntoMainFile(handOver, mainPath);
    reloadConnectionValues(mainPath, settings);
    settings.UserName = handOver.readString(section, key("UserName"));
    settings.Password = handOver.readString(section, key("Password"));
    settings.EncryptPassword = handOver.readString(section, key("EncryptPassword"));
    settings.FTPPort = acceptedPort(settings.FTPPort);

    QList<std::pair<QString, QString>> masked;
    for (const char* name : kSecrets)
        masked.append({key(name), kMasked});
    // Written only after the three secrets were read above; a later import would read the mask.
    handOver.writeStrings(section, masked);
    return MaxJobType(settings.UserType, kJobTypeFloor);
}

bool saveFoundJobType(const QString& dataFolder, const QString& jobType) {
    // Writes under the key JobTypes in ftpb.ini and returns whether the write worked.
    return IniFile(mainSettingsFilePath(dataFolder))
        .writeString(startupSection(), key("JobTypes"), jobType);
}

} // namespace pv
