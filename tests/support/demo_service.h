#pragma once
// Runs the demo dictation service (tools/demo-service/start) in a test's own work folder, on free
// ports, and waits for it to get ready.

#include <QProcess>
#include <QString>

namespace pv::test {

// False with `error` saying why: the service's own output when it stopped, or the time-out.
bool startDemoService(QProcess& service, const QString& workFolder, QString& error);

} // namespace pv::test
