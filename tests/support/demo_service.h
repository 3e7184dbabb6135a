#pragma once
// Runs the demo dictation service (tools/demo-service/start) in a test's own work folder, on free
// ports, and waits for it to get ready.

#include <QProcess>
#include <QString>

namespace pv::test {

// False with `error` saying why: the service's own output when it stopped, or the time-out.
bool startDemoService(QProcess& service, const QString& workFolder, QString& error);

// startDemoService with the demo's FTP password set, and the client pointed at the data folder
// the service made (workFolder/data), as its installer would: the end-to-end tests' start.
bool startDemoServiceForClient(QProcess& service, const QString& workFolder,
                               const QString& password, QString& error);

} // namespace pv::test
