#pragma once
// A foot pedal without the hardware: a fake sysfs entry naming a hidraw device by its ids, and
// a FIFO standing in for its node, whose writing end is what the kernel's HID layer would be.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace pv::test {

inline const QByteArray InfinityHidId = QByteArrayLiteral("0003:000005F3:000000FF");

// The Infinity pedal's two-byte report: the pedals' bits (left 1, middle 2, right 4) first.
QByteArray infinityReport(quint8 buttons, quint8 second = 0);

// <sysfs>/class/hidraw/<name>/device/uevent with the HID_ID line; false when it cannot be made.
bool addSysfsHidraw(const QString& sysfs, const QString& name, const QByteArray& hidId);

// A FIFO at <dev>/<name> with the given mode; its path, or empty when it cannot be made.
QString addFifoNode(const QString& dev, const QString& name, mode_t mode = 0600);

class PedalReportWriter {
public:
    // Blocks until the reader has the node open.
    explicit PedalReportWriter(const QString& node);
    ~PedalReportWriter() { unplug(); }
    PedalReportWriter(const PedalReportWriter&) = delete;
    PedalReportWriter& operator=(const PedalReportWriter&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool write(const QByteArray& report);
    // Closes the writing end: the reader sees the end of the node, as at an unplug.
    void unplug();

private:
    int m_fd;
};

} // namespace pv::test
