/*
 * Turns a voice file path into one libmpv can open, or into a sentence for the user saying why it
 * cannot. The checks run in order: the file exists, it is a readable regular file, it is not
 * empty, and then its lowercased extension. .ds2 is refused, .vox is decoded into a WAV in a
 * temporary folder, and anything else passes on as an absolute path. m_decoded holds that folder
 * until the next prepare() call.
 */
#include "core/playback/voice_source.h"

#include "core/playback/vox_decoder.h"

#include <QDir>
#include <QFileInfo>

namespace pv {

// E.g. ("/a/b.vox", "it is empty (0 bytes)") gives "The voice file /a/b.vox cannot be played: it
// is empty (0 bytes)." in native separators; the reason carries no final dot.
QString voiceFileFailure(const QString& voicePath, const QString& reason) {
    return QStringLiteral("The voice file %1 cannot be played: %2.")
        .arg(QDir::toNativeSeparators(voicePath), reason);
}

PlayableVoice VoiceSource::prepare(const QString& voicePath) {
    // Resetting deletes the previous temporary folder and the WAV decoded into it.
    m_decoded.reset();
    const QFileInfo file(voicePath);
    const QString extension = file.suffix().toLower();
    if (!file.exists())
        return {{}, voiceFileFailure(voicePath, QStringLiteral("it does not exist"))};
    if (!file.isFile() || !file.isReadable())
        return {{}, voiceFileFailure(voicePath, QStringLiteral("it is not a readable file"))};
    if (file.size() == 0)
        return {{}, voiceFileFailure(voicePath, QStringLiteral("it is empty (0 bytes)"))};
    if (extension == QLatin1String("ds2"))
        return {{},
                voiceFileFailure(voicePath, QStringLiteral("it is in the DSS Pro format (.ds2), "
                                                           "which this player cannot decode"))};
    if (extension == QLatin1String("vox"))
        return decodeVox(voicePath);
    return {file.absoluteFilePath(), {}};
}

PlayableVoice VoiceSource::decodeVox(const QString& voicePath) {
    m_decoded = std::make_unique<QTemporaryDir>(); // made 0700: it holds a patient's dictation
    const QString wavPath = m_decoded->filePath(QStringLiteral("decoded.wav"));
    QString error;
    // The message names the folder's error when it could not be made, else the decoder's.
    if (!m_decoded->isValid() || !decodeVoxToWav(voicePath, wavPath, &error))
        return {{},
                voiceFileFailure(
                    voicePath, QStringLiteral("the Dialogic ADPCM (.vox) audio could not be "
                                              "decoded into a temporary file (%1)")
                                   .arg(m_decoded->isValid() ? error : m_decoded->errorString()))};
    return {wavPath, {}};
}

} // namespace pv
