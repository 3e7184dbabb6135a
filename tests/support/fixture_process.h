#pragma once
// Runs a test server script with /usr/bin/python3 and waits for its "READY <port>" line.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace pv::test {

// The port the script listens on, or 0 with `error` set (a missing interpreter or script is
// named, with the Debian package for the interpreter).
int startFixtureScript(QProcess& process, const QString& scriptInSource,
                       const QStringList& arguments, QString& error);

} // namespace pv::test
