/*
 * Builds a 44-byte RIFF/WAVE header for mono 16-bit PCM, followed by the samples in little-endian
 * order. writePcm16Wav hands the finished bytes to savePrivateFile, so the file on disk is written
 * in one step.
 */
#include "core/playback/wav_file.h"

#include "core/settings/private_files.h"

#include <QDataStream>

namespace pv {

QByteArray pcm16WavBytes(const std::vector<int16_t>& samples, int sampleRate) {
    constexpr quint16 Channels = 1;
    constexpr quint16 BitsPerSample = 16;
    constexpr quint16 BlockAlign = Channels * BitsPerSample / 8;
    const auto dataBytes = static_cast<quint32>(samples.size() * BlockAlign);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 header bytes still to come plus the
    // data. For example, 1000 samples give 2000 data bytes and a size of 2036.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk is 16 bytes long with format 1, which is PCM. The byte rate is the sample rate
    // times two, so 6000 Hz gives 12000.
    out << quint32(16) << quint16(1) << Channels << quint32(sampleRate)
        << quint32(sampleRate * BlockAlign) << BlockAlign << BitsPerSample;
    out.writeRawData("data", 4);
    out << dataBytes;
    for (const int16_t sample : samples)
        out << qint16(sample);
    return bytes;
}

bool writePcm16Wav(const QString& path, const std::vector<int16_t>& samples, int sampleRate,
                   QString* error) {
    return savePrivateFile(path, pcm16WavBytes(samples, sampleRate), error);
}

} // namespace pv
