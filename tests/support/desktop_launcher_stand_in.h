#pragma once
// A stand-in for the desktop's launcher (xdg-open), put first on the PATH: it notes each file or
// address it is given and ends with the exit status the test chose (3 is the real one's "no
// method available"). The PATH is restored when it goes.

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

namespace pv::test {

class DesktopLauncherStandIn {
public:
    explicit DesktopLauncherStandIn(int exitStatus = 0);
    ~DesktopLauncherStandIn();
    DesktopLauncherStandIn(const DesktopLauncherStandIn&) = delete;
    DesktopLauncherStandIn& operator=(const DesktopLauncherStandIn&) = delete;

    // False when the stand-in could not be written.
    bool isReady() const { return m_ready; }
    // What it was given so far, in order.
    QList<QUrl> urls() const;
    void clear();

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
    bool m_ready = false;
};

} // namespace pv::test
