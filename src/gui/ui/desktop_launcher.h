#pragma once
// Opening files and addresses with the desktop's default programs through its launcher,
// xdg-open. The launcher looks for a program only after it has started and tells by its exit
// status whether one took the file, so it is watched while the window goes on: a launcher that
// ends in failure is reported then, naming the kind of program that is missing.

#include "core/ui/user_interface.h"

#include <QObject>
#include <QString>
#include <functional>

namespace pv {

class DesktopLauncher : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(const QString& text)>;

    explicit DesktopLauncher(Report report, QObject* parent = nullptr);
    // Launchers still running are ended unreported; what they started goes on.
    ~DesktopLauncher() override;

    // Web addresses go to the browser; anything else is a file or folder on this machine. False
    // (and reported) when the launcher is missing or cannot start.
    bool open(const QString& pathOrUrl, DesktopHandler handler);

private:
    Report m_report;
};

} // namespace pv
