#pragma once
// The tests' own print service (tests/fixtures/print/print_server.py): a private cupsd with one
// queue whose jobs land as files; clients reach it through CUPS_SERVER.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pv::test {

class PrintService {
public:
    ~PrintService();
    // Starts it, with or without a default destination; false (with the reason) on failure.
    bool start(bool withDefault, QString* error);
    QString socket() const { return m_socket; }
    // What job "Queue-N" sent to the device, once it has come through (empty until then).
    QString jobFile(const QString& jobId) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_socket;
};

} // namespace pv::test
