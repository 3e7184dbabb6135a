/*
 * Wraps one libmpv handle that the constructor creates and configures for audio only. If setup
 * succeeds, three properties are observed; if it fails, the handle is null and setupError() holds
 * the reason. Each public call checks the handle, directly or through command() or
 * doubleProperty(), so after a failed setup they do nothing, and the readers report 0 or paused.
 * Commands go out asynchronously. The wakeup callback only queues drainEvents onto the session's
 * thread, and drainEvents turns file-loaded, end-of-file and property-change events into signals
 * there.
 */
#include "core/playback/playback_session.h"

#include <QMetaObject>
#include <clocale>
#include <mpv/client.h>
#include <vector>

namespace pv {

namespace {

// Each observed property gets its own reply_userdata tag, starting at 1, and handlePropertyChange
// switches on that tag to tell which value arrived.
enum ObservedProperty : uint64_t { TimePos = 1, Duration, Pause };

// May run on a libmpv thread, so it only queues drainEvents onto the session's thread and never
// touches the session directly; the pointer is the session registered in the constructor.
void postWakeup(void* session) {
    QMetaObject::invokeMethod(static_cast<PlaybackSession*>(session), "drainEvents",
                              Qt::QueuedConnection);
}

} // namespace

PlaybackSession::PlaybackSession(const PlaybackOptions& options, QObject* parent)
    : QObject(parent) {
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    // A null handle marks the session unusable from here on.
    m_mpv = mpv_create();
    if (!m_mpv) {
        m_setupError = QStringLiteral("libmpv could not create a player.");
        return;
    }
    // Kept as named byte arrays so their constData pointers stay valid through the option calls
    // below.
    const QByteArray audioOutput = options.audioOutput.toUtf8();
    const QByteArray pcmFile = options.pcmFile.toUtf8();
    // These are set before mpv_initialize, as options; "config no" keeps the user's own mpv
    // configuration and scripts out.
    mpv_set_option_string(m_mpv, "config", "no");
    mpv_set_option_string(m_mpv, "video", "no");
    mpv_set_option_string(m_mpv, "vo", "null");
    mpv_set_option_string(m_mpv, "terminal", "no");
    mpv_set_option_string(m_mpv, "af", "scaletempo2");
    mpv_set_option_string(m_mpv, "keep-open", "yes");
    mpv_set_option_string(m_mpv, "idle", "yes");
    mpv_set_option_string(m_mpv, "ao", audioOutput.constData());
    // An empty pcmFile leaves ao-pcm-file at libmpv's default.
    if (!pcmFile.isEmpty())
        mpv_set_option_string(m_mpv, "ao-pcm-file", pcmFile.constData());
    // On failure the handle is destroyed and nulled, so every later call sees the same state as
    // after a failed mpv_create.
    if (const int error = mpv_initialize(m_mpv); error < 0) {
        m_setupError = QStringLiteral("libmpv could not start: %1.")
                           .arg(QString::fromUtf8(mpv_error_string(error)));
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    // Each later change arrives as MPV_EVENT_PROPERTY_CHANGE tagged with the enum value given
    // here.
    mpv_observe_property(m_mpv, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, Pause, "pause", MPV_FORMAT_FLAG);
    // From here on each wakeup queues a drainEvents call; several wakeups before it runs only make
    // the later calls find the queue empty.
    mpv_set_wakeup_callback(m_mpv, postWakeup, this);
}

PlaybackSession::~PlaybackSession() {
    // A session whose setup failed holds no handle and has nothing to tear down.
    if (!m_mpv)
        return;
    // No wakeup may reach this object once it is gone.
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_terminate_destroy(m_mpv);
}

void PlaybackSession::open(const QString& path, bool paused) {
    if (!m_mpv)
        return;
    // Cleared at once so isLoaded() stays false until FILE_LOADED arrives for this file.
    m_loaded = false;
    // The pause flag is set before loadfile, so the new file starts in the state asked for.
    setPaused(paused);
    const QByteArray file = path.toUtf8();
    // "replace" drops any current file; the result arrives later as FILE_LOADED or END_FILE.
    command({"loadfile", file.constData(), "replace"});
}

void PlaybackSession::setPaused(bool paused) {
    if (!m_mpv)
        return;
    int flag = paused ? 1 : 0;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
}

void PlaybackSession::seekAbsolute(double seconds) {
    // Three decimals, e.g. 12.3456 becomes "12.346"; "absolute+exact" seeks to that very time
    // rather than a nearby keyframe.
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    command({"seek", target.constData(), "absolute+exact"});
}

void PlaybackSession::setSpeed(double factor) {
    if (m_mpv)
        mpv_set_property(m_mpv, "speed", MPV_FORMAT_DOUBLE, &factor);
}

void PlaybackSession::setVolume(int volume) {
    if (!m_mpv)
        return;
    // libmpv's volume is a double, so the int is widened; 100 plays the audio unchanged.
    double value = volume;
    mpv_set_property(m_mpv, "volume", MPV_FORMAT_DOUBLE, &value);
}

double PlaybackSession::position() const {
    return doubleProperty("time-pos");
}

double PlaybackSession::duration() const {
    return doubleProperty("duration");
}

bool PlaybackSession::isPaused() const {
    // Starts at 1, so with no handle or a failed read the session reports paused.
    int flag = 1;
    if (m_mpv)
        mpv_get_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
    return flag != 0;
}

double PlaybackSession::doubleProperty(const char* name) const {
    // 0 both with no handle and when libmpv has no value, e.g. time-pos or duration with no file
    // loaded.
    double value = 0;
    if (!m_mpv || mpv_get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return 0;
    return value;
}

void PlaybackSession::command(std::initializer_list<const char*> words) {
    if (!m_mpv)
        return;
    // libmpv takes a null-terminated array of C strings, so {"seek", "12.346", "absolute+exact"}
    // becomes four entries, the last nullptr.
    std::vector<const char*> args(words);
    args.push_back(nullptr);
    // Reply id 0; the command's reply event falls into handle()'s default case.
    mpv_command_async(m_mpv, 0, args.data());
}

void PlaybackSession::drainEvents() {
    // Timeout 0 makes mpv_wait_event return at once, giving MPV_EVENT_NONE when the queue is
    // empty, so one call empties whatever has queued.
    while (m_mpv) {
        mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handle(*event);
    }
}

void PlaybackSession::handle(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_FILE_LOADED:
        // Set before the signal so slots already see isLoaded() true.
        m_loaded = true;
        emit fileLoaded();
        break;
    case MPV_EVENT_END_FILE: {
        // Only the error reason emits, so a file replaced by loadfile ends quietly.
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        m_loaded = false;
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            emit endFailed(QString::fromUtf8(mpv_error_string(end->error)),
                           end->error == MPV_ERROR_AO_INIT_FAILED ? EndFailure::SoundOutput
                                                                  : EndFailure::File);
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        handlePropertyChange(event);
        break;
    default:
        break;
    }
}

void PlaybackSession::handlePropertyChange(const mpv_event& event) {
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    // MPV_FORMAT_NONE means the property has no value now, e.g. duration with nothing loaded; no
    // signal goes out, so listeners keep the last value.
    if (property->format == MPV_FORMAT_NONE)
        return;
    switch (event.reply_userdata) {
    case TimePos:
        // The casts match the formats asked for in mpv_observe_property: double for time-pos and
        // duration, an int flag for pause.
        emit positionChanged(*static_cast<double*>(property->data));
        break;
    case Duration:
        emit durationChanged(*static_cast<double*>(property->data));
        break;
    case Pause:
        emit pausedChanged(*static_cast<int*>(property->data) != 0);
        break;
    default:
        break;
    }
}

} // namespace pv
