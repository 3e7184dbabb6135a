#pragma once
// A status-bar panel of fixed width: text that does not fit ends in "…" and is shown whole in
// the panel's tooltip.

#include <QLabel>

namespace pv {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as the panel shows it at its present width.
    QString shownText() const;

    // The width at which the panel shows its present text whole.
    int wholeTextWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pv
