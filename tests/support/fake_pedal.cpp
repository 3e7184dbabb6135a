/*
 * Builds fake pedal input for tests: two-byte reports, a sysfs hidraw entry whose uevent carries a
 * HID id, and a FIFO as the device node. PedalReportWriter opens the FIFO for writing and sends
 * reports. Its unplug closes the FIFO so the reading side sees the end.
 */
#include "support/fake_pedal.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv::test {

QByteArray infinityReport(quint8 buttons, quint8 second) {
    // The buttons byte comes first, then the second byte, as given.
    const char bytes[] = {char(buttons), char(second)};
    return QByteArray(bytes, sizeof bytes);
}

bool addSysfsHidraw(const QString& sysfs, const QString& name, const QByteArray& hidId) {
    const QString device = sysfs + "/class/hidraw/" + name + "/device";
    QFile uevent(device + "/uevent");
    return QDir().mkpath(device) && uevent.open(QIODevice::WriteOnly) &&
           uevent.write("DRIVER=hid-generic\nHID_ID=" + hidId + "\nHID_NAME=Test device\n") > 0;
}

QString addFifoNode(const QString& dev, const QString& name, mode_t mode) {
    const QString node = dev + '/' + name;
    const QByteArray path = QFile::encodeName(node);
    // chmod as well: mkfifo's mode passes through the umask.
    if (!QDir().mkpath(dev) || ::mkfifo(path.constData(), mode) != 0 ||
        ::chmod(path.constData(), mode) != 0)
        return {};
    return node;
}

// Opening a FIFO for writing without O_NONBLOCK waits until a reader has it open.
PedalReportWriter::PedalReportWriter(const QString& node)
    : m_fd(::open(QFile::encodeName(node).constData(), O_WRONLY | O_CLOEXEC)) {}

bool PedalReportWriter::write(const QByteArray& report) {
    // False once unplugged, or when fewer bytes were written than the report holds.
    return m_fd >= 0 && ::write(m_fd, report.constData(), report.size()) == report.size();
}

void PedalReportWriter::unplug() {
    if (m_fd >= 0)
        ::close(m_fd);
    // -1 marks it unplugged, so a second unplug or a later write does nothing.
    m_fd = -1;
}

} // namespace pv::test
