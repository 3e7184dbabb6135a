/*
 * Makes a QLabel look and act like a link: underlined plain text, with its colour set through the
 * WindowText palette role. Pressing the left button turns it red and releasing it turns it blue
 * again. released is emitted with the label's text only when the release lands inside the label
 * and the text is not empty, so dragging off the label drops the click.
 */
#include "gui/companions/link_label.h"

#include <QMouseEvent>

namespace pv {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    // Plain text, so an address is never read as rich text.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setLinkColour(Qt::blue);
}

void LinkLabel::setLinkColour(const QColor& colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setLinkColour(Qt::red);
    // The base handler still runs for every button.
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    setLinkColour(Qt::blue);
    if (rect().contains(event->position().toPoint()) && !text().isEmpty())
        emit released(text());
}

} // namespace pv
