#pragma once
// Writing 16-bit mono PCM as a WAV file: what decoded .vox dictations are handed to libmpv as.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace pv {

QByteArray pcm16WavBytes(const std::vector<int16_t>& samples, int sampleRate);

// Written privately (0600) and atomically; false with a reason when it cannot be.
bool writePcm16Wav(const QString& path, const std::vector<int16_t>& samples, int sampleRate,
                   QString* error = nullptr);

} // namespace pv
