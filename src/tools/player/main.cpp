// parlevox-player: the transcription player the client's Play starts with a voice file.
//   parlevox-player [--audio-output NAME [--pcm-file PATH]] FILE

#include "core/playback/player_instance.h"
#include "core/playback/player_settings.h"
#include "core/playback/transport_control.h"
#include "gui/player/player_inputs.h"
#include "gui/player/player_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstring>

namespace {

// The same text is printed by --help and after a command-line error.
const char* const Usage =
    "Usage: parlevox-player [OPTIONS] FILE\n"
    "Plays a dictation (.wav, .mp3, .dss, .vox and what else libmpv decodes) for transcribing.\n"
    "\n"
    "  --audio-output NAME  libmpv's audio output (default: auto; null plays into nothing,\n"
    "                       pcm writes the samples to the file --pcm-file names)\n"
    "  --pcm-file PATH      where the pcm output writes\n"
    "  -h, --help           show this help and exit\n"
    "  -v, --version        show the version and exit\n";

// Answered before a display is needed.
bool asksFor(int argc, char** argv, const char* shortName, const char* longName) {
    // Any argument equal to either spelling counts wherever it stands, so "FILE -h" still prints
    // the help and exits 0.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], shortName) == 0 || std::strcmp(argv[i], longName) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (asksFor(argc, argv, "-h", "--help")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (asksFor(argc, argv, "-v", "--version")) {
        std::printf("parlevox-player %s\n", PARLEVOX_VERSION);
        return 0;
    }
    // Only now is a display needed; the help and version answers above never create the
    // application.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("parlevox-player"));
    QCommandLineParser parser;
    // The default "auto" applies when the option is absent, so parser.value(audioOutput) is then
    // never empty.
    const QCommandLineOption audioOutput(QStringLiteral("audio-output"), {}, QStringLiteral("NAME"),
                                         QStringLiteral("auto"));
    const QCommandLineOption pcmFile(QStringLiteral("pcm-file"), {}, QStringLiteral("PATH"));
    parser.addOptions({audioOutput, pcmFile});
    parser.addPositionalArgument(QStringLiteral("FILE"), {});
    // A parse error or two or more FILEs print the error and the usage and end with status 2. No
    // FILE at all is accepted.
    if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "parlevox-player: %s\n%s", qPrintable(parser.errorText()), Usage);
        return 2;
    }

    // value(0) gives an empty string when no FILE was given.
    const QString file = parser.positionalArguments().value(0);
    // A player already open takes the file: Play on the next job loads it there.
    pv::PlayerInstance instance;
    if (instance.start(file) == pv::PlayerInstance::Role::HandedOver)
        return 0;

    // Without --pcm-file, the transport gets an empty PCM path.
    pv::TransportControl control({parser.value(audioOutput), parser.value(pcmFile)});
    pv::PlayerWindow window(control, pv::playerSettingsPath());
    pv::PlayerInputs inputs(control, window);
    inputs.follow(instance);
    window.show();
    inputs.start(pv::loadPlayerSettings().globalKeys);
    // An error from the instance is only printed; the window stays open and still opens the file.
    if (!instance.error().isEmpty())
        std::fprintf(stderr, "parlevox-player: %s\n", qPrintable(instance.error()));
    // With no FILE, the window starts with nothing loaded.
    if (!file.isEmpty())
        inputs.open(file);
    // The program's exit status is the event loop's.
    return QApplication::exec();
}
