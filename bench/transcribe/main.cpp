// Transcribe benchmark: the Transcribe command on a Downloaded job, with the new-document dialog
// confirmed by the scripted port on the values it opens with, until the new document's lock file
// shows that the word processor has it open; against the word processor started by hand on the
// same document until its lock file appears. Both cold: no word-processor process runs when a run
// starts (the profile exists; an untimed first start makes it). Runs alternate ours and the
// peer's; prints seconds (minimum and median) and the ratio (budget: <= 1.2x).
// Needs a display (run.sh provides a virtual one).

#include "../support/alternating_timing.h"
#include "core/companions/transcribe.h"
#include "core/companions/voice_player.h"
#include "core/documents/header_fields.h"
#include "core/documents/libreoffice_writer.h"
#include "core/documents/new_document.h"
#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/scripted_ui.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>

using namespace pv;

namespace {

constexpr const char* What =
    "Transcribe until the new document is open in the word processor (cold)";
constexpr double Budget = 1.2;
constexpr int OpenTimeoutMs = 120000;
const QString Job = QStringLiteral("D_07240015_100210045107.wav");
const QString Template = QStringLiteral("Discharge Summary.docx");

QString lockOf(const QString& document) {
    const QFileInfo info(document);
    return info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#');
}

bool waitForFile(const QString& path) {
    QDeadlineTimer deadline(OpenTimeoutMs);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "%s did not appear\n", qPrintable(path));
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

// The word processor's processes of this benchmark: those running on its own home folder.
QList<int> officeProcesses(const QByteArray& home) {
    QList<int> found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if ((name == "soffice.bin" || name == "oosplash") &&
            environ.readAll().split('\0').contains("HOME=" + home))
            found.append(pid.toInt());
    }
    return found;
}

bool stopOffice(const QByteArray& home) {
    for (int pid : officeProcesses(home))
        ::kill(pid, SIGKILL);
    QDeadlineTimer deadline(20000);
    while (!officeProcesses(home).isEmpty()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (bench::peerMissing(What, "soffice", "libreoffice-writer"))
        return 0;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no display: run bench/transcribe/run.sh\n");
        return 1;
    }
    QTemporaryDir work;
    const QString data = work.filePath(QStringLiteral("data"));
    const QByteArray home = work.filePath(QStringLiteral("home")).toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(home));
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    if (!QDir().mkpath(data) || !createLocalFolders(data) ||
        !QFile::copy(QStringLiteral(SHIPPED_TEMPLATES "/") + Template,
                     QDir(data).filePath(QStringLiteral("Templates/") + Template))) {
        std::fprintf(stderr, "cannot prepare the data folder\n");
        return 1;
    }
    QFile voice(QDir(data).filePath(QStringLiteral("Type1/") + Job));
    if (!voice.open(QIODevice::WriteOnly) || voice.write(QByteArray(256 * 1024, 'v')) < 0)
        return 1;
    voice.close();

    Settings settings;
    settings.TransID = QStringLiteral("00451");
    settings.VoicePlayer = QStringLiteral("/bin/true");
    settings.DefaultTemplate = Template;
    JobList local(localColumnCaptions());
    JobRow row;
    row.texts = QStringList(LocalColumnCount);
    row.texts[ColFileName] = Job;
    row.texts[ColType] = QStringLiteral("type1");
    row.selected = true;
    local.appendRow(row);
    test::ScriptedUi ui;
    LibreOfficeWriter writer(settings, {}, work.filePath(QStringLiteral("office")));
    QString document;

    // The dialog's part: the values it opens with, the patient typed in, OK.
    const auto confirmDialog = [&] {
        const NewDocumentLists lists = loadNewDocumentLists(data, {});
        NewDocumentOpening opening;
        opening.jobName = Job;
        opening.reportTypes = lists.reportTypes;
        opening.today = QDate::currentDate();
        NewDocumentEntry entry;
        entry.jobName = Job;
        entry.values = openingValues(opening, settings, {});
        entry.values.values[HdrPatientFirstName] = QStringLiteral("John");
        entry.values.values[HdrPatientLastName] = QStringLiteral("Smith");
        entry.snapshot = entry.values;
        entry.reportTypes = lists.reportTypes;
        entry.labels = newDocumentLabels(settings, false);
        const NewDocumentContext context{
            data,    settings, ui, &writer,
            nullptr, false,    {}, [&](const QString& made) { document = made; }};
        NewDocumentOk(context, entry);
    };
    const TranscribeHooks hooks{
        [&] { PlayVoiceFile(data, local, ui, playerPlaces(settings), {}); }, confirmDialog, {}, {}};
    const auto ours = [&] {
        Transcribe(data, settings, local, ui, hooks);
        return !document.isEmpty() && waitForFile(lockOf(document));
    };
    const auto peer = [&] {
        return QProcess::startDetached(
                   QStringLiteral("soffice"),
                   {QStringLiteral("--writer"), QStringLiteral("--norestore"), document}) &&
               waitForFile(lockOf(document));
    };
    // Before our run the job has no documents yet; before the peer's it keeps ours.
    int prepared = 0;
    const auto prepare = [&] {
        if (!stopOffice(home))
            return false;
        if (!document.isEmpty())
            QFile::remove(lockOf(document));
        if (prepared++ % 2 == 0) {
            for (const char* folder : {"Documents", "Headers", "Voice"})
                QDir(QDir(data).filePath(QLatin1String(folder))).removeRecursively();
            createLocalFolders(data);
            document.clear();
        }
        if (ui.messages.isEmpty())
            return true;
        std::fprintf(stderr, "%s\n", qPrintable(ui.messageTexts().join(u'\n')));
        return false;
    };

    // The first start of the word processor makes its profile; it is not measured.
    if (!prepare() || !ours()) {
        std::fprintf(stderr, "the first Transcribe did not open the document\n");
        return 1;
    }
    prepared = 0;
    bench::Timings ourTimes;
    bench::Timings peerTimes;
    if (!bench::alternate(rounds, prepare, ours, peer, ourTimes, peerTimes))
        return 1;
    stopOffice(home);
    bench::report(What, ourTimes, peerTimes, "soffice", Budget);
    return 0;
}
