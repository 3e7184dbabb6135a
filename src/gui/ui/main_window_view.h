#pragma once
// The parts of the main window that the user-interface port writes to. The main window
// implements it; the port decides the texts.

#include "core/ui/user_interface.h"

#include <QString>

class QWidget;

namespace pv {

class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    // The main window itself: owner of dialogs and anchor of the companion windows.
    virtual QWidget* window() = 0;

    virtual void setStatusPanelText(StatusPanel panel, const QString& text) = 0;
    virtual void setFtpStatusLine(const QString& text) = 0;
    virtual void setConnectionLine(const QString& text) = 0;
    virtual void setConnectButtonChecked(bool checked) = 0;
    virtual void setConnectMenuCaption(const QString& caption) = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    virtual void setServerListEnabled(bool enabled) = 0;
    virtual void setLocalListEnabled(bool enabled) = 0;
    virtual void setConnectButtonEnabled(bool enabled) = 0;
    virtual void setProgressBarVisible(bool visible) = 0;
    virtual void setProgressBarPosition(int percent) = 0;
};

} // namespace pv
