#pragma once
// Signals for the playback tests: a generated sine tone, the samples libmpv's pcm output wrote
// (a WAV of 16-bit integers or 32-bit floats, the first channel), and the frequency that
// dominates them.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace test {

std::vector<int16_t> sineTone(double frequency, double seconds, int sampleRate,
                              double amplitude = 0.5);

struct CapturedAudio {
    int sampleRate = 0;
    std::vector<double> samples; // the first channel, -1 to 1

    double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0; }
};

// Reads the data chunk itself (a WAV written by libmpv is WAVE_FORMAT_EXTENSIBLE float).
std::optional<CapturedAudio> readCapturedWav(const QString& path);

// The frequency between `low` and `high` (searched in 1 Hz steps) with the most power in the
// middle second of the signal, by the Goertzel algorithm.
double dominantFrequency(const CapturedAudio& audio, double low, double high);

} // namespace test
