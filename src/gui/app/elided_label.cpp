#include "gui/app/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace pv {

namespace {
// Room between the sunken frame and the text.
constexpr int Padding = 2;
} // namespace

QString ElidedLabel::shownText() const {
    const int room = contentsRect().width() - 2 * (margin() + Padding);
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(room, 0));
}

int ElidedLabel::wholeTextWidth() const {
    const QMargins around = contentsMargins();
    return fontMetrics().horizontalAdvance(text()) + 2 * (margin() + Padding) + around.left() +
           around.right() + 2 * frameWidth();
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QString shown = shownText();
    // Only a cut text needs the tooltip; a whole one would just repeat it.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
    QPainter painter(this);
    const int inset = margin() + Padding;
    style()->drawItemText(&painter, contentsRect().adjusted(inset, margin(), -inset, -margin()),
                          int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace pv
