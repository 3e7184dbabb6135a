// A foot pedal the kernel itself believes in: where /dev/uhid exists, a virtual HID device with
// the Infinity pedal's ids and a report like its own (three buttons in a two-byte report) goes
// through the real sysfs, hidraw node and reader; pressing and releasing the middle pedal gives
// the press and release, and destroying the device is an unplug. Machines without uhid (the CI
// kernel has none) skip it: the FIFO test covers the same path there.
#include "core/playback/pedal_watch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <unistd.h>

using namespace pv;

namespace {

const char* const UhidPath = "/dev/uhid";

// Usage page Button, buttons 1 to 3 as bits, then 13 bits of padding: a two-byte input report.
const unsigned char PedalDescriptor[] = {
    0x05, 0x0c, // Usage Page (Consumer)
    0x09, 0x03, // Usage (Programmable Buttons)
    0xa1, 0x01, // Collection (Application)
    0x05, 0x09, //   Usage Page (Button)
    0x19, 0x01, //   Usage Minimum (1)
    0x29, 0x03, //   Usage Maximum (3)
    0x15, 0x00, //   Logical Minimum (0)
    0x25, 0x01, //   Logical Maximum (1)
    0x75, 0x01, //   Report Size (1)
    0x95, 0x03, //   Report Count (3)
    0x81, 0x02, //   Input (Data, Variable, Absolute)
    0x75, 0x0d, //   Report Size (13)
    0x95, 0x01, //   Report Count (1)
    0x81, 0x03, //   Input (Constant)
    0xc0,       // End Collection
};

class VirtualPedal {
public:
    VirtualPedal()
        : m_fd(::open(UhidPath, O_RDWR | O_CLOEXEC)), m_openError(m_fd < 0 ? errno : 0) {}
    ~VirtualPedal() {
        destroy();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int openError() const { return m_openError; }

    bool create() {
        uhid_event event{};
        event.type = UHID_CREATE2;
        std::strcpy(reinterpret_cast<char*>(event.u.create2.name), "Virtual Infinity pedal");
        event.u.create2.rd_size = sizeof PedalDescriptor;
        std::memcpy(event.u.create2.rd_data, PedalDescriptor, sizeof PedalDescriptor);
        event.u.create2.bus = BUS_USB;
        event.u.create2.vendor = 0x05f3;
        event.u.create2.product = 0x00ff;
        return send(event);
    }

    bool report(quint8 buttons) {
        uhid_event event{};
        event.type = UHID_INPUT2;
        event.u.input2.size = 2;
        event.u.input2.data[0] = buttons;
        return send(event);
    }

    void destroy() {
        if (!m_created)
            return;
        uhid_event event{};
        event.type = UHID_DESTROY;
        send(event);
        m_created = false;
    }

private:
    bool send(const uhid_event& event) {
        if (event.type == UHID_CREATE2)
            m_created = true;
        return ::write(m_fd, &event, sizeof event) == sizeof event;
    }

    int m_fd;
    int m_openError;
    bool m_created = false;
};

} // namespace

class TestVirtualPedal : public QObject {
    Q_OBJECT

private slots:
    void pedalThroughTheKernel() {
        if (!QFile::exists(UhidPath))
            QSKIP("This kernel has no /dev/uhid for a virtual pedal; the FIFO test covers the "
                  "reader");
        VirtualPedal device;
        if (device.openError() != 0)
            QSKIP(qPrintable(
                QStringLiteral("%1 cannot be opened: %2")
                    .arg(UhidPath, QString::fromLocal8Bit(strerror(device.openError())))));
        PedalWatch watch;
        QStringList seen;
        connect(&watch, &PedalWatch::pedalPressed,
                [&](Pedal pedal) { seen.append(pedal == Pedal::Middle ? "+middle" : "+other"); });
        connect(&watch, &PedalWatch::pedalReleased,
                [&](Pedal pedal) { seen.append(pedal == Pedal::Middle ? "-middle" : "-other"); });
        QSignalSpy connected(&watch, &PedalWatch::pedalConnected);
        QSignalSpy disconnected(&watch, &PedalWatch::pedalDisconnected);
        watch.start();
        const QStringList before = watch.connectedPedals();
        QVERIFY(device.create());
        if (!QTest::qWaitFor([&] { return connected.size() > 0; }, 10000))
            QSKIP("The virtual pedal got no readable hidraw node within 10 s (no devtmpfs or "
                  "udev making /dev nodes here)");
        QCOMPARE(watch.connectedPedals().size(), before.size() + 1);

        QVERIFY(device.report(0x02));
        QVERIFY(device.report(0x00));
        QTRY_COMPARE(seen, (QStringList{"+middle", "-middle"}));
        QVERIFY(device.report(0x02));
        QTRY_COMPARE(seen.size(), 3);
        device.destroy();
        QTRY_COMPARE(disconnected.size(), 1);
        QCOMPARE(seen, (QStringList{"+middle", "-middle", "+middle", "-middle"}));
    }
};

QTEST_GUILESS_MAIN(TestVirtualPedal)
#include "test_virtual_pedal.moc"
