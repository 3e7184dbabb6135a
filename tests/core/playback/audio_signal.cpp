/*
 * Makes and measures audio for the playback tests. sineTone builds 16-bit samples of a tone.
 * readCapturedWav walks the RIFF chunks of a WAV file, takes the format from the fmt chunk and
 * scales the first channel of the data chunk so that 16-bit values fall between -1 and 1.
 * dominantFrequency runs a Goertzel filter at each whole frequency of a range, over at most one
 * second from the middle of those samples. The data chunk is decoded with whatever fmt chunk came
 * before it, so a file that puts its data first is rejected.
 */
#include "audio_signal.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace test {

namespace {

constexpr quint16 PcmFormat = 1;
constexpr quint16 FloatFormat = 3;
constexpr quint16 ExtensibleFormat = 0xfffe;

struct WavFormat {
    quint16 tag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
};

// Reads a T stored little-endian at the byte offset; each caller has checked the size beforehand
// so that the bytes are there.
template <typename T> T littleEndianAt(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

WavFormat readFormat(const QByteArray& chunk) {
    // Standard fmt offsets: tag at 0, channels at 2, sample rate at 4, bits per sample at 14,
    // skipping byte rate and block align.
    WavFormat format{littleEndianAt<quint16>(chunk, 0), littleEndianAt<quint16>(chunk, 2),
                     littleEndianAt<quint32>(chunk, 4), littleEndianAt<quint16>(chunk, 14)};
    // The extensible format names the real one in the first two bytes of its sub-format GUID.
    if (format.tag == ExtensibleFormat && chunk.size() >= 26)
        format.tag = littleEndianAt<quint16>(chunk, 24);
    return format;
}

double sampleAt(const QByteArray& data, qsizetype offset, const WavFormat& format) {
    if (format.tag == FloatFormat)
        return littleEndianAt<float>(data, offset);
    // Dividing by 32768 maps -32768 to -1 and 32767 to just under 1; float samples pass through
    // unscaled.
    return littleEndianAt<qint16>(data, offset) / 32768.0;
}

} // namespace

std::vector<int16_t> sineTone(double frequency, double seconds, int sampleRate, double amplitude) {
    // The count truncates, so 4 s at 16000 Hz gives 64000 samples; an amplitude of 0.5 peaks at
    // 16384.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(
            amplitude * 32767 * std::sin(2 * std::numbers::pi * frequency * i / sampleRate)));
    return samples;
}

std::optional<CapturedAudio> readCapturedWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Twelve bytes hold "RIFF", the overall size and "WAVE".
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavFormat format;
    // Each chunk starts with an 8-byte header: a four-letter id and a 32-bit size.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        // The size of a data chunk the writer could not finish is wrong: take what is there.
        const qsizetype size = id == "data" ? bytes.size() - at - 8
                                            : qsizetype(littleEndianAt<quint32>(bytes, at + 4));
        const QByteArray chunk = bytes.mid(at + 8, size);
        if (id == "fmt " && chunk.size() >= 16)
            format = readFormat(chunk);
        if (id == "data") {
            // Only 32-bit float and 16-bit integer samples are decoded; any other format gives no
            // audio.
            const bool known = (format.tag == FloatFormat && format.bitsPerSample == 32) ||
                               (format.tag == PcmFormat && format.bitsPerSample == 16);
            if (!known || format.channels == 0)
                return std::nullopt;
            // Two channels of 32 bits make 8-byte frames; reading at the start of each frame takes
            // the first channel only.
            const qsizetype frameBytes = format.channels * format.bitsPerSample / 8;
            CapturedAudio audio{int(format.sampleRate), {}};
            for (qsizetype frame = 0; frame + frameBytes <= chunk.size(); frame += frameBytes)
                audio.samples.push_back(sampleAt(chunk, frame, format));
            return audio;
        }
        // Chunks are padded to an even size, so after a 5-byte chunk the next header is 14 bytes
        // further on.
        at += 8 + size + (size % 2);
    }
    return std::nullopt;
}

double dominantFrequency(const CapturedAudio& audio, double low, double high) {
    // For 64000 samples at 16000 Hz the window is 16000 samples starting at 24000; a signal under
    // a second is used whole from 0.
    const size_t length = std::min<size_t>(audio.sampleRate, audio.samples.size());
    const size_t start = (audio.samples.size() - length) / 2;
    double best = 0;
    // Starting below zero lets the first frequency win even with no power; ties keep the lower
    // frequency, and a range with low above high returns 0.
    double bestPower = -1;
    for (double frequency = low; frequency <= high; frequency += 1) {
        const double coefficient =
            2 * std::cos(2 * std::numbers::pi * frequency / audio.sampleRate);
        double previous = 0;
        double beforePrevious = 0;
        for (size_t i = start; i < start + length; ++i) {
            const double current = audio.samples[i] + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        // The squared magnitude at this frequency, from the last two filter states.
        const double power = previous * previous + beforePrevious * beforePrevious -
                             coefficient * previous * beforePrevious;
        if (power > bestPower) {
            bestPower = power;
            best = frequency;
        }
    }
    return best;
}

} // namespace test
