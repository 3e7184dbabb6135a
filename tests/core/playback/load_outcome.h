#pragma once
// Loads a voice file into a transport and waits for libmpv's answer: the message when it
// failed, an empty text when it loaded. A load that answers neither way within the time fails
// the test instead of hanging.

#include "core/playback/transport_control.h"

#include <QSignalSpy>
#include <QTest>

namespace test {

inline QString loadOutcome(pv::TransportControl& control, const QString& path) {
    QSignalSpy loaded(&control, &pv::TransportControl::loaded);
    QSignalSpy failed(&control, &pv::TransportControl::failed);
    control.load(path);
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }, 10000))
        return QStringLiteral("neither loaded nor failed within 10 s");
    return failed.isEmpty() ? QString() : failed.first().first().toString();
}

} // namespace test
