#pragma once
// The tips window: fixed hints, a link to the maker's web site and the choice whether to show
// the window at start-up. Created for one showing.

#include "core/settings/settings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;

namespace pv {

class LinkLabel;
class UserInterface;

class TfrmTips : public QDialog {
    Q_OBJECT
public:
    // `storeShowTips` writes the choice to the configuration file; `settings.ShowTips` is kept
    // in step with it.
    TfrmTips(Settings& settings, UserInterface& ui, std::function<void(bool)> storeShowTips,
             QWidget* parent = nullptr);

    static QStringList hints();

    LinkLabel* Label7 = nullptr;
    QCheckBox* chkTips = nullptr;
    QPushButton* btnContinue = nullptr;

public slots:
    void btnContinueClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Settings& m_settings;
    UserInterface& m_ui;
    std::function<void(bool)> m_storeShowTips;
};

} // namespace pv
