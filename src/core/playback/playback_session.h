#pragma once
// One libmpv session that plays audio only: no video, no terminal, never the user's mpv
// configuration or scripts, speed changes with the pitch kept (scaletempo2), the file kept open
// at its end so rewinding works after the last word. libmpv's events are handled on the thread
// that owns the session (its wakeup call is posted there), so every signal comes on that thread.

#include <QObject>
#include <QString>

struct mpv_handle;
struct mpv_event;

namespace pv {

// Why a file ended in an error: the file itself, or the computer's sound output.
enum class EndFailure { File, SoundOutput };

struct PlaybackOptions {
    // mpv's audio output: "auto" for the sound card; "pcm" writes every sample to pcmFile (as a
    // WAV, faster than real time); "null" plays in real time into nothing.
    QString audioOutput = QStringLiteral("auto");
    QString pcmFile;
};

class PlaybackSession : public QObject {
    Q_OBJECT

public:
    explicit PlaybackSession(const PlaybackOptions& options = {}, QObject* parent = nullptr);
    ~PlaybackSession() override;
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    // Empty when the session started; else why libmpv could not be set up.
    QString setupError() const { return m_setupError; }

    void open(const QString& path, bool paused);
    void setPaused(bool paused);
    void seekAbsolute(double seconds);
    void setSpeed(double factor);
    void setVolume(int volume);

    double position() const;
    double duration() const;
    bool isPaused() const;
    bool isLoaded() const { return m_loaded; }

signals:
    void fileLoaded();
    void endFailed(const QString& reason, pv::EndFailure failure); // libmpv's reason
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void pausedChanged(bool paused);

private:
    Q_INVOKABLE void drainEvents();
    void handle(const mpv_event& event);
    void handlePropertyChange(const mpv_event& event);
    double doubleProperty(const char* name) const;
    void command(std::initializer_list<const char*> words);

    mpv_handle* m_mpv = nullptr;
    QString m_setupError;
    bool m_loaded = false;
};

} // namespace pv
