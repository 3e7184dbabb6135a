/*
 * Opens a path or address with xdg-open and reports failures through the Report callback given at
 * construction. open turns the input into a URL with desktopUrl, finds the launcher, starts it as
 * a child QProcess with all three streams on the null device, and returns once it has started. Its
 * exit is handled later by a finished handler that deletes the process. On a crash or non-zero
 * status, that handler reports a text built by endedText from the namesOf phrases for the
 * requested handler. The destructor relies on launchers staying children of this object until they
 * end.
 */
#include "gui/ui/desktop_launcher.h"

#include "core/ui/program_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace pv {

namespace {

const QString LauncherName = QStringLiteral("xdg-open");
// xdg-open's exit status when it found no program for the file or address.
constexpr int NoMethodAvailable = 3;

// Two phrases per handler: what is missing, for the failure text, and what to do about it,
// appended at the end.
struct HandlerNames {
    QString missing; // "no web browser"
    QString advice;
};

HandlerNames namesOf(DesktopHandler handler) {
    switch (handler) {
    case DesktopHandler::FileManager:
        return {QStringLiteral("no file manager"),
                QStringLiteral("Install a file manager, or make one the desktop's default.")};
    case DesktopHandler::AudioPlayer:
        return {QStringLiteral("no audio player"),
                QStringLiteral("Install an audio player, or make one the desktop's default; the "
                               "voice player can also be set in the settings.")};
    case DesktopHandler::WebBrowser:
        return {QStringLiteral("no web browser"),
                QStringLiteral("Install a web browser, or make one the desktop's default.")};
    // AnyViewer, and any value not named, gets the general phrases after the switch.
    case DesktopHandler::AnyViewer:
        break;
    }
    return {QStringLiteral("no program for this type of file"),
            QStringLiteral("Install one, or make one the desktop's default for this type.")};
}

QUrl desktopUrl(const QString& pathOrUrl) {
    const QUrl url(pathOrUrl);
    // Example: "C:/notes.doc" has the one-letter scheme "c" and is taken as a path, while an
    // address beginning "https:" keeps its scheme.
    const bool hasScheme = url.scheme().size() > 1; // one letter would be a drive
    if (hasScheme)
        return url;
    if (pathOrUrl.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl::fromUserInput(pathOrUrl);
    // Anything else is a local path, made absolute against the working folder, so "notes/a.doc"
    // becomes a file URL for the full path.
    return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
}

QString shown(const QUrl& target) {
    return target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile())
                                : target.toString();
}

QString endedText(const QUrl& target, DesktopHandler handler, int exitCode,
                  QProcess::ExitStatus status) {
    const HandlerNames names = namesOf(handler);
    const QString how = status == QProcess::NormalExit
                            ? QStringLiteral("ended with exit status %1").arg(exitCode)
                            : QStringLiteral("was stopped");
    // Other failures also come from a program the launcher started and that failed.
    const QString what = status == QProcess::NormalExit && exitCode == NoMethodAvailable
                             ? QStringLiteral("the desktop has %1 for it").arg(names.missing)
                             : QStringLiteral("the desktop has %1 for it, or the one it started "
                                              "failed")
                                   .arg(names.missing);
    return QStringLiteral("%1 could not be opened: %2 (%3 %4). %5")
        .arg(shown(target), what, LauncherName, how, names.advice);
}

} // namespace

DesktopLauncher::DesktopLauncher(Report report, QObject* parent)
    : QObject(parent), m_report(std::move(report)) {}

DesktopLauncher::~DesktopLauncher() {
    // Only QProcess children created by open are found. Disconnecting first keeps their finished
    // handler from reporting or scheduling a deletion while this object is being destroyed.
    for (QProcess* launcher : findChildren<QProcess*>()) {
        launcher->disconnect(this);
        launcher->kill();
        // Waits after the kill so no launcher process is left running once the object is gone.
        launcher->waitForFinished();
    }
}

bool DesktopLauncher::open(const QString& pathOrUrl, DesktopHandler handler) {
    const QUrl target = desktopUrl(pathOrUrl);
    // The launcher is looked up on every call, so installing it while the program runs takes
    // effect at once.
    const QString program = findProgram(LauncherName);
    if (program.isEmpty()) {
        m_report(QStringLiteral("%1 could not be opened: no desktop launcher (%2) was found; "
                                "install xdg-utils.")
                     .arg(shown(target), LauncherName));
        return false;
    }
    auto* launcher = new QProcess(this);
    launcher->setProgram(program);
    // A single argument, the fully encoded URL, so spaces and other characters in a path reach the
    // launcher intact.
    launcher->setArguments({target.toString(QUrl::FullyEncoded)});
    // The program the launcher starts may outlive this one: it must not write into a pipe that
    // is gone.
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    connect(launcher, &QProcess::finished, this,
            [this, launcher, target, handler](int exitCode, QProcess::ExitStatus status) {
                launcher->deleteLater();
                // Exit status 0 counts as success and stays silent. The launcher is deleted later
                // because it is the sender of the signal being handled.
                if (status != QProcess::NormalExit || exitCode != 0)
                    m_report(endedText(target, handler, exitCode, status));
            });
    launcher->start();
    // Blocks only until the process has started or failed to start; the program it opens is not
    // waited for.
    if (launcher->waitForStarted())
        return true;
    m_report(QStringLiteral("%1 could not be opened: the desktop launcher %2 could not be "
                            "started: %3.")
                 .arg(shown(target), QDir::toNativeSeparators(program), launcher->errorString()));
    // A launcher that never started is deleted at once, together with its finished connection.
    delete launcher;
    return false;
}

} // namespace pv
