/*
 * Plays the selected local job's voice file. PlayVoiceFile copies the file into the Voice folder
 * under the data folder through copyForPlaying, asks FindVoicePlayer for a program, and launches
 * that program through UserInterface, or opens the copy with the desktop's audio handler when no
 * program was found. playerPlaces supplies the configured player and the program's folder, with an
 * empty search path. ClearVoiceCopies empties the Voice folder of those copies.
 */
#include "core/companions/voice_player.h"

#include "core/companions/local_job.h"
#include "core/settings/private_files.h"
#include "core/ui/product_texts.h"
#include "core/ui/program_lookup.h"
#include "core/ui/user_interface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

namespace {

const QString PlayerName = QStringLiteral("parlevox-player");

// Both a regular file and execute permission are needed, so a folder or a plain file of that name
// is passed over.
bool canRun(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString voiceFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("Voice"));
}

} // namespace

PlayerPlaces playerPlaces(const Settings& settings) {
    return {settings.VoicePlayer, QCoreApplication::applicationDirPath(), {}};
}

PlayerCommand FindVoicePlayer(const PlayerPlaces& places, const QString& voicePath) {
    // A configured player that cannot be found is a failure; there is no fallback to the default
    // player or the desktop.
    if (const QString configured = places.configuredPlayer.trimmed(); !configured.isEmpty()) {
        if (const QString found = findProgram(configured, places.searchPath); !found.isEmpty())
            return {found, {voicePath}, {}};
        return {{}, {}, settingProgramNotFoundText(QStringLiteral("voice player"), configured)};
    }
    // The copy beside the program is preferred to one on the search path.
    if (const QString beside = QDir(places.programFolder).filePath(PlayerName); canRun(beside))
        return {beside, {voicePath}, {}};
    if (const QString found = findProgram(PlayerName, places.searchPath); !found.isEmpty())
        return {found, {voicePath}, {}};
    // An empty command, with no failure, means the desktop's handler.
    return {};
}

QString copyForPlaying(const QString& dataFolder, const QString& source) {
    const QString copy = QDir(voiceFolder(dataFolder)).filePath(QFileInfo(source).fileName());
    // When the Voice folder cannot be made, or the source is not a regular file, the source path
    // itself is played.
    if (!makePrivateFolder(voiceFolder(dataFolder)) || !QFileInfo(source).isFile())
        return source;
    QFile::remove(copy);
    return copyPrivate(source, copy) ? copy : source;
}

void PlayVoiceFile(const QString& dataFolder, const JobList& localList, UserInterface& ui,
                   const PlayerPlaces& places, const std::function<void(const QString&)>& log) {
    const int row = firstSelectedRow(localList);
    if (row < 0) {
        ui.showMessage(ShortProductName, QStringLiteral("No jobs have been selected."),
                       MessageIcon::Information);
        return;
    }
    // Made absolute, so the launched program does not depend on the current folder.
    const QString voicePath =
        QFileInfo(copyForPlaying(dataFolder, localVoicePath(dataFolder, localList, row)))
            .absoluteFilePath();
    const PlayerCommand player = FindVoicePlayer(places, voicePath);
    if (!player.failure.isEmpty()) {
        ui.showMessage(ShortProductName, player.failure, MessageIcon::Warning);
        if (log)
            log(player.failure);
        return;
    }
    const bool started = player.program.isEmpty()
                             ? ui.openWithDesktop(voicePath, DesktopHandler::AudioPlayer)
                             : ui.launchProgram(player.program, player.arguments);
    // A start failure is only logged; the user gets no message here.
    if (!started && log)
        log(QStringLiteral("The voice file %1 could not be played with %2")
                .arg(QDir::toNativeSeparators(voicePath),
                     player.program.isEmpty() ? QStringLiteral("the desktop's audio handler")
                                              : QDir::toNativeSeparators(player.program)));
}

void ClearVoiceCopies(const QString& dataFolder) {
    QDir voice(voiceFolder(dataFolder));
    // Hidden and system entries are listed too, so every file goes; a failed remove is ignored.
    for (const QString& name : voice.entryList(QDir::Files | QDir::Hidden | QDir::System))
        voice.remove(name);
}

} // namespace pv
