#pragma once
// What libmpv is given for a voice file: the file itself; a .vox decoded into a WAV in a
// private temporary folder (libmpv cannot tell the headerless format); or, for a file that
// cannot be played at all (missing, empty, a format nothing here decodes), the reason.

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pv {

struct PlayableVoice {
    QString path;    // what to open; empty when `failure` says why not
    QString failure; // a message for the user naming the file and the reason
};

// The message for a voice file that cannot be played, naming it and the reason.
QString voiceFileFailure(const QString& voicePath, const QString& reason);

class VoiceSource {
public:
    PlayableVoice prepare(const QString& voicePath);

private:
    PlayableVoice decodeVox(const QString& voicePath);

    std::unique_ptr<QTemporaryDir> m_decoded; // the previous decoded file goes with the next
};

} // namespace pv
