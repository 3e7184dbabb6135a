#pragma once
// What the player benchmark watches: the samples a pcm audio output has written, processes it
// started (to end them and to read their CPU time), and a wait that polls.

#include <QString>
#include <functional>

namespace pv::bench {

// The bytes of samples in a WAV that libmpv's pcm output writes (after its data chunk's
// header); -1 while there is no data chunk yet.
qint64 pcmSampleBytes(const QString& path);

// Polls `done` every millisecond, up to `timeoutMs`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

bool isRunning(qint64 pid);
// Ends the process and waits until it is gone.
bool endProcess(qint64 pid);

// User and system CPU seconds the process has used so far; -1 when it cannot be read.
double cpuSeconds(qint64 pid);

} // namespace pv::bench
