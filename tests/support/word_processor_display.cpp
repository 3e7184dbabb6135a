/*
 * Runs a private Xvfb server for the word processor and finds its processes through /proc. start
 * checks that soffice and Xvfb exist, launches Xvfb, and exports the display number it reports as
 * DISPLAY; endWordProcessor signals soffice.bin and oosplash processes whose environment holds
 * that DISPLAY.
 */
#include "support/word_processor_display.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

namespace pv::test {

WordProcessorDisplay::~WordProcessorDisplay() {
    // The word processor is killed before its display stops.
    endWordProcessor(SIGKILL);
    m_display.terminate();
    m_display.waitForFinished(10000);
}

bool WordProcessorDisplay::start(QString& error) {
    for (const auto& [program, package] :
         {std::pair{"soffice", "libreoffice-writer"}, {"Xvfb", "xvfb"}})
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            error = QString("%1 is missing: install the Debian package %2").arg(program, package);
            return false;
        }
    // Xvfb gets SIGTERM if its parent dies, so it does not outlive a crashed test.
    m_display.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_display.start("Xvfb",
                    {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    if (!m_display.waitForStarted(10000) ||
        !QTest::qWaitFor([this] { return m_display.canReadLine(); }, 20000)) {
        error = "Xvfb did not start: " + m_display.readAllStandardError();
        return false;
    }
    qputenv("DISPLAY", ":" + m_display.readLine().trimmed());
    return true;
}

void WordProcessorDisplay::endWordProcessor(int signal) {
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/" + pid + "/comm");
        QFile environ("/proc/" + pid + "/environ");
        if (!comm.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        // Only processes whose environment has this exact DISPLAY entry match; /proc entries that
        // cannot be opened are skipped.
        if ((name == "soffice.bin" || name == "oosplash") &&
            environ.readAll().split('\0').contains(display))
            ::kill(pid.toInt(), signal);
    }
}

} // namespace pv::test
