// Foot pedals through the path a real one takes: a fake sysfs tree names a hidraw node, and a
// FIFO standing in for that node carries the reports. Report sequences give the presses and
// releases they mean; closing the writer is an unplug that releases what was held; a pedal
// plugged in while watching is found; a node that cannot be opened is reported once.
#include "core/playback/pedal_lookup.h"
#include "core/playback/pedal_watch.h"
#include "support/fake_pedal.h"
#include "support/without_permission_overrides.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace pv;

namespace {

QString pedalName(Pedal pedal) {
    switch (pedal) {
    case Pedal::Left:
        return QStringLiteral("left");
    case Pedal::Middle:
        return QStringLiteral("middle");
    case Pedal::Right:
        return QStringLiteral("right");
    }
    return {};
}

// "+middle" for a press, "-middle" for a release, in the order they came.
class PedalEvents : public QStringList {
public:
    explicit PedalEvents(PedalWatch& watch) {
        QObject::connect(&watch, &PedalWatch::pedalPressed,
                         [this](Pedal pedal) { append('+' + pedalName(pedal)); });
        QObject::connect(&watch, &PedalWatch::pedalReleased,
                         [this](Pedal pedal) { append('-' + pedalName(pedal)); });
    }
};

} // namespace

class TestPedals : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    PedalRoots m_roots;

    // A hidraw device as sysfs lists it, with the uevent line that names its bus and ids.
    void addSysfsDevice(const QString& name, const QByteArray& hidId) {
        QVERIFY(test::addSysfsHidraw(m_roots.sysfs, name, hidId));
    }

    QString addNode(const QString& name, mode_t mode = 0600) {
        return test::addFifoNode(m_roots.dev, name, mode);
    }

private slots:
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        m_roots = {m_root->filePath("sys"), m_root->filePath("dev")};
        QVERIFY(QDir().mkpath(m_roots.sysfs + "/class/hidraw"));
        QVERIFY(QDir().mkpath(m_roots.dev));
    }

    void ueventNamesTheModel_data() {
        QTest::addColumn<QByteArray>("uevent");
        QTest::addColumn<bool>("isPedal");
        QTest::newRow("Infinity") << "HID_ID=" + test::InfinityHidId << true;
        QTest::newRow("lower-case hex") << QByteArray("HID_ID=0003:000005f3:000000ff") << true;
        QTest::newRow("among other lines")
            << "DRIVER=hid-generic\nHID_ID=" + test::InfinityHidId + "\nHID_NAME=VEC" << true;
        QTest::newRow("another product") << QByteArray("HID_ID=0003:000005F3:00000100") << false;
        QTest::newRow("a keyboard") << QByteArray("HID_ID=0003:0000046D:0000C31C") << false;
        QTest::newRow("vendor past 16 bits")
            << QByteArray("HID_ID=0003:000105F3:000000FF") << false;
        QTest::newRow("two fields") << QByteArray("HID_ID=000005F3:000000FF") << false;
        QTest::newRow("not hex") << QByteArray("HID_ID=0003:0000VEC0:000000FF") << false;
        QTest::newRow("no HID_ID") << QByteArray("DRIVER=hid-generic\nHID_NAME=VEC") << false;
    }

    void ueventNamesTheModel() {
        QFETCH(QByteArray, uevent);
        QFETCH(bool, isPedal);
        const PedalModel* model = pedalModelOfUevent(uevent);
        QCOMPARE(model != nullptr, isPedal);
        if (model)
            QCOMPARE(model->vendorId, 0x05f3);
    }

    // Only the pedal among the hidraw devices, under the device folder given.
    void lookupFindsThePedalsNode() {
        addSysfsDevice("hidraw0", "0003:0000046D:0000C31C");
        addSysfsDevice("hidraw1", test::InfinityHidId);
        const QList<PedalNode> nodes = findPedalNodes(m_roots);
        QCOMPARE(nodes.size(), 1);
        QCOMPARE(nodes[0].path, m_roots.dev + "/hidraw1");
        QCOMPARE(nodes[0].model->name, QStringLiteral("Infinity IN-USB-1/2/3"));
    }

    // The package's udev rule gives the user at the computer every model the player reads.
    void udevRuleCoversEveryModel() {
        QFile rules(qEnvironmentVariable("PARLEVOX_SOURCE_DIR") +
                    "/packaging/udev/70-parlevox-pedals.rules");
        QVERIFY2(rules.open(QIODevice::ReadOnly), qPrintable(rules.fileName()));
        const QStringList lines = QString::fromUtf8(rules.readAll()).split('\n');
        for (const PedalModel& model : pedalModels()) {
            const QString match = QStringLiteral(R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="%1", )"
                                                 R"(ATTRS{idProduct}=="%2", TAG+="uaccess")")
                                      .arg(model.vendorId, 4, 16, QChar('0'))
                                      .arg(model.productId, 4, 16, QChar('0'));
            QVERIFY2(lines.contains(match), qPrintable(model.name + " has no rule: " + match));
        }
    }

    void reportsGivePressesAndReleases_data() {
        QTest::addColumn<QList<QByteArray>>("reports");
        QTest::addColumn<QStringList>("events");
        using Reports = QList<QByteArray>;
        QTest::newRow("middle held and let go")
            << Reports{test::infinityReport(0x02), test::infinityReport(0)}
            << QStringList{"+middle", "-middle"};
        QTest::newRow("the same state again is no new press")
            << Reports{test::infinityReport(0x02), test::infinityReport(0x02),
                       test::infinityReport(0)}
            << QStringList{"+middle", "-middle"};
        QTest::newRow("left, then right as well, left let go, right let go")
            << Reports{test::infinityReport(0x01), test::infinityReport(0x05),
                       test::infinityReport(0x04), test::infinityReport(0)}
            << QStringList{"+left", "+right", "-left", "-right"};
        QTest::newRow("from left to right in one report: the release comes first")
            << Reports{test::infinityReport(0x01), test::infinityReport(0x04),
                       test::infinityReport(0)}
            << QStringList{"+left", "-left", "+right", "-right"};
        QTest::newRow("all three at once")
            << Reports{test::infinityReport(0x07), test::infinityReport(0)}
            << QStringList{"+left", "+middle", "+right", "-left", "-middle", "-right"};
        QTest::newRow("bits beyond the three pedals and the second byte mean nothing")
            << Reports{test::infinityReport(0xf8), test::infinityReport(0, 0xff),
                       test::infinityReport(0x02, 0xff), test::infinityReport(0)}
            << QStringList{"+middle", "-middle"};
    }

    void reportsGivePressesAndReleases() {
        QFETCH(QList<QByteArray>, reports);
        QFETCH(QStringList, events);
        addSysfsDevice("hidraw3", test::InfinityHidId);
        const QString node = addNode("hidraw3");
        PedalWatch watch(m_roots);
        PedalEvents seen(watch);
        watch.start();
        QCOMPARE(watch.connectedPedals(), QStringList{node});
        test::PedalReportWriter pedal(node);
        QVERIFY(pedal.isOpen());
        for (const QByteArray& report : reports)
            QVERIFY(pedal.write(report));
        QTRY_COMPARE(seen, events);
    }

    // The device goes while the middle pedal is down: it is released, and the pedal is gone.
    void closingTheWriterIsAnUnplug() {
        addSysfsDevice("hidraw0", test::InfinityHidId);
        const QString node = addNode("hidraw0");
        PedalWatch watch(m_roots);
        PedalEvents seen(watch);
        QSignalSpy disconnected(&watch, &PedalWatch::pedalDisconnected);
        watch.start();
        test::PedalReportWriter pedal(node);
        QVERIFY(pedal.write(test::infinityReport(0x02)));
        QTRY_COMPARE(seen, QStringList{"+middle"});
        pedal.unplug();
        QTRY_COMPARE(disconnected.size(), 1);
        QCOMPARE(disconnected[0][0].toString(),
                 QStringLiteral("Infinity IN-USB-1/2/3 (%1)").arg(node));
        QCOMPARE(seen, (QStringList{"+middle", "-middle"}));
        QVERIFY(watch.connectedPedals().isEmpty());
    }

    // Plugged in while watching: the kernel lists the device, then udev makes the node.
    void pedalPluggedInLaterIsFound() {
        PedalWatch watch(m_roots);
        PedalEvents seen(watch);
        QSignalSpy connected(&watch, &PedalWatch::pedalConnected);
        watch.start();
        QVERIFY(watch.connectedPedals().isEmpty());
        addSysfsDevice("hidraw5", test::InfinityHidId);
        const QString node = addNode("hidraw5");
        QTRY_COMPARE(connected.size(), 1);
        test::PedalReportWriter pedal(node);
        QVERIFY(pedal.write(test::infinityReport(0x04)));
        QTRY_COMPARE(seen, QStringList{"+right"});
    }

    // Present but not readable (no udev rule yet): said once with the reason, and read as soon
    // as access is given.
    void unreadablePedalIsReported() {
        addSysfsDevice("hidraw2", test::InfinityHidId);
        const QString node = addNode("hidraw2", 0000);
        QVERIFY(!node.isEmpty());
        PedalWatch watch(m_roots);
        QSignalSpy unreadable(&watch, &PedalWatch::pedalUnreadable);
        QSignalSpy connected(&watch, &PedalWatch::pedalConnected);
        {
            test::WithoutPermissionOverrides unprivileged;
            watch.start();
            QCOMPARE(unreadable.size(), 1);
            const QString message = unreadable[0][0].toString();
            QVERIFY2(message.contains(node) && message.contains("Permission denied") &&
                         message.contains("udev rule"),
                     qPrintable(message));
            QVERIFY(watch.connectedPedals().isEmpty());
            addSysfsDevice("hidraw9", "0003:0000046D:0000C31C");
            addNode("hidraw9"); // the device folder changes: the pedal is looked at again
            QTest::qWait(200);
            QCOMPARE(unreadable.size(), 1);
            QVERIFY(QFile::setPermissions(node, QFile::ReadOwner | QFile::WriteOwner));
            QTRY_COMPARE(connected.size(), 1);
        }
        QCOMPARE(unreadable.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPedals)
#include "test_pedals.moc"
