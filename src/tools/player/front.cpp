// parlevox-player as Play starts it: a light program that hands the voice file to the player
// already open (Play on the next job: the usual case) and ends, without loading the playback
// engine or the widgets; only when no player is open does it become the player window
// (parlevox-player-window beside it, which takes the same command line).

#include "core/playback/player_instance.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

const char* const WindowProgram = "parlevox-player-window";

bool asksForInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

// The voice file of the command line (empty for none); nothing when the command line is not
// one the window takes, which it then says itself.
std::optional<QString> voiceFile() {
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("audio-output"), {}, QStringLiteral("NAME")},
                       {QStringLiteral("pcm-file"), {}, QStringLiteral("PATH")}});
    parser.addPositionalArgument(QStringLiteral("FILE"), {});
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() > 1)
        return std::nullopt;
    return parser.positionalArguments().value(0);
}

// True when a player already open took the file.
bool handedOver(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<QString> file = voiceFile();
    if (!file)
        return false;
    // Only a hand-over: were this program to listen even for a moment, a Play in that moment
    // would hand its file to it, and it would be lost. The window listens.
    return pv::PlayerInstance().handOver(*file);
}

} // namespace

int main(int argc, char** argv) {
    if (!asksForInformation(argc, argv) && handedOver(argc, argv))
        return 0;
    const QByteArray self =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit();
    const QByteArray window =
        QFileInfo(QString::fromLocal8Bit(self)).dir().filePath(WindowProgram).toLocal8Bit();
    argv[0] = const_cast<char*>(window.constData());
    ::execv(window.constData(), argv);
    std::fprintf(stderr, "parlevox-player: %s cannot be started: %s\n", window.constData(),
                 std::strerror(errno));
    return 1;
}
