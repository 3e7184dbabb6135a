/*
 * Writes a shell script named xdg-open into a temporary folder and puts that folder first on the
 * PATH, keeping the old PATH for the destructor to restore. The script appends its first argument
 * as a line to opened.txt in the same folder. urls() reads that file back and clear() deletes it.
 */
#include "support/desktop_launcher_stand_in.h"

#include <QDir>
#include <QFile>

namespace pv::test {

namespace {

const QString RecordName = QStringLiteral("opened.txt");

} // namespace

DesktopLauncherStandIn::DesktopLauncherStandIn(int exitStatus) : m_path(qgetenv("PATH")) {
    QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
    const QByteArray text = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" +
                            QFile::encodeName(m_folder.filePath(RecordName)) + "'\nexit " +
                            QByteArray::number(exitStatus) + "\n";
    // Any failing step leaves m_ready false; the PATH is changed anyway.
    m_ready = m_folder.isValid() && script.open(QIODevice::WriteOnly) &&
              script.write(text) == text.size() &&
              script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
}

DesktopLauncherStandIn::~DesktopLauncherStandIn() {
    qputenv("PATH", m_path);
}

void DesktopLauncherStandIn::clear() {
    QFile::remove(m_folder.filePath(RecordName));
}

QList<QUrl> DesktopLauncherStandIn::urls() const {
    QFile record(m_folder.filePath(RecordName));
    QList<QUrl> urls;
    if (!record.open(QIODevice::ReadOnly))
        return urls;
    // The trailing newline leaves an empty last piece, which is skipped here.
    for (const QByteArray& line : record.readAll().split('\n'))
        if (!line.isEmpty())
            urls << QUrl(QString::fromLocal8Bit(line));
    return urls;
}

} // namespace pv::test
