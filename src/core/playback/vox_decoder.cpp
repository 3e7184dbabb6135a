/*
 * Decodes headerless Dialogic ADPCM into 16-bit samples and writes them as a WAV file.
 * decodeVoxToWav reads the whole file, decodeDialogicAdpcm feeds every nibble through one
 * AdpcmPredictor, and writePcm16Wav stores the result. The predictor's signal and step index carry
 * over from nibble to nibble, so the nibbles must be fed in file order, and a fresh predictor
 * starts each file.
 */
#include "core/playback/vox_decoder.h"

#include "core/playback/wav_file.h"

#include <QFile>
#include <algorithm>
#include <array>

namespace pv {

namespace {

constexpr std::array<int, 49> StepSizes{
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
constexpr std::array<int, 8> IndexShifts{-1, -1, -1, -1, 2, 4, 6, 8};

class AdpcmPredictor {
public:
    // Worked example: at index 0 the step is 16, and nibble 3 gives 2 + 4 + 8 = 14. The signal
    // becomes 14 and the sample 224. The index stays 0 because its shift of -1 is clamped; nibble
    // 7 would have raised it by 8.
    int16_t next(int nibble) {
        const int step = StepSizes[m_index];
        int difference = step / 8;
        if (nibble & 1)
            difference += step / 4;
        if (nibble & 2)
            difference += step / 2;
        if (nibble & 4)
            difference += step;
        if (nibble & 8)
            difference = -difference;
        // Both clamps keep the state in range: the signal within 12 signed bits, and the index
        // inside the 49-entry table.
        m_signal = std::clamp(m_signal + difference, -2048, 2047);
        m_index = std::clamp(m_index + IndexShifts[nibble & 7], 0, int(StepSizes.size()) - 1);
        return static_cast<int16_t>(m_signal * 16); // 12 bits to 16
    }

private:
    int m_signal = 0;
    int m_index = 0;
};

} // namespace

std::vector<int16_t> decodeDialogicAdpcm(const QByteArray& vox) {
    AdpcmPredictor predictor;
    std::vector<int16_t> samples;
    // Each byte holds two nibbles, so it yields exactly two samples.
    samples.reserve(vox.size() * 2);
    for (const char byte : vox) {
        const auto bits = static_cast<unsigned char>(byte);
        samples.push_back(predictor.next(bits >> 4));
        samples.push_back(predictor.next(bits & 0x0f));
    }
    return samples;
}

bool decodeVoxToWav(const QString& voxPath, const QString& wavPath, QString* error) {
    QFile vox(voxPath);
    // An unreadable file gives the open error. An empty file still decodes, to a WAV that has a
    // header and no samples.
    if (!vox.open(QIODevice::ReadOnly)) {
        if (error)
            *error = vox.errorString();
        return false;
    }
    return writePcm16Wav(wavPath, decodeDialogicAdpcm(vox.readAll()), VoxSampleRate, error);
}

} // namespace pv
