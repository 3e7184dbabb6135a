#pragma once
// Receives the addresses the desktop would open, once registered as a QDesktopServices URL
// handler, so tests see what a command opens without starting any program.

#include <QList>
#include <QObject>
#include <QUrl>

namespace pv::test {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace pv::test
