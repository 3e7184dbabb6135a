#pragma once
// Playing a job's dictation: the voice file is copied into the data folder's Voice folder (the
// copy is what the player gets, so the job's own file is never held open by it) and handed to
// the companion transcription player parlevox-player, found in a fixed order of places, else to
// the desktop's default handler.

#include "core/settings/settings.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

class JobList;
class UserInterface;

struct PlayerPlaces {
    QString configuredPlayer; // the VoicePlayer setting: wins when set
    QString programFolder;
    QStringList searchPath; // where players are looked up by name; empty: the PATH
};

// The setting, the program's own folder and the PATH.
PlayerPlaces playerPlaces(const Settings& settings);

struct PlayerCommand {
    QString program; // empty: the desktop's default handler opens the file, unless `failure`
    QStringList arguments;
    QString failure; // the configured player was not found: why, naming it
};

// The configured player (a full path or a name on the search path) when it is set; else
// "parlevox-player" beside the program, then on the search path, when it exists and can run;
// else the desktop.
PlayerCommand FindVoicePlayer(const PlayerPlaces& places, const QString& voicePath);

// Copies the voice file into Voice (replacing an older copy) and gives the copy's path, or the
// source's when the copy fails.
QString copyForPlaying(const QString& dataFolder, const QString& source);

// mnuOpenSoundDeckClick: plays the first selected local job. A configured player that is not
// found, or a player that cannot be started, has been shown to the user and is logged.
void PlayVoiceFile(const QString& dataFolder, const JobList& localList, UserInterface& ui,
                   const PlayerPlaces& places, const std::function<void(const QString&)>& log);

// ClearVoiceCopies: deletes every file in Voice; what cannot be deleted stays.
void ClearVoiceCopies(const QString& dataFolder);

} // namespace pv
