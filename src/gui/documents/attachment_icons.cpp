/*
 * Draws the attachments window's document icons in code as 32-pixel pixmaps. Each is a sheet with
 * a folded corner: the three recognised kinds carry a coloured badge with a letter, and any other
 * file gets grey text lines instead. attachmentIconImage picks the colour and letter, and
 * paintSheet does the drawing.
 */
#include "gui/documents/attachment_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pv {

namespace {

constexpr int Size = 32;

// A sheet of paper with a folded corner and, for documents with a state, a coloured badge.
QPixmap paintSheet(const QColor& badge, QChar letter, bool lined) {
    QPixmap pixmap(Size, Size);
    // Starting transparent leaves everything outside the sheet see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.moveTo(5, 2);
    sheet.lineTo(20, 2);
    sheet.lineTo(27, 9);
    sheet.lineTo(27, 30);
    sheet.lineTo(5, 30);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(90, 90, 90), 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    // These two strokes draw the fold of the clipped corner between (20,2) and (27,9).
    painter.drawLine(QPointF(20, 2), QPointF(20, 9));
    painter.drawLine(QPointF(20, 9), QPointF(27, 9));
    if (lined) {
        painter.setPen(QPen(QColor(150, 150, 150), 1.5));
        // Draws lines at y 13, 17, 21 and 25, below the fold.
        for (int y = 13; y <= 26; y += 4)
            painter.drawLine(9, y, 23, y);
    }
    // A null letter means no badge, so the colour passed for a plain sheet is never used.
    if (!letter.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge);
        painter.drawRoundedRect(QRectF(9, 12, 18, 16), 3, 3);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(9, 12, 18, 16), Qt::AlignCenter, QString(letter));
    }
    return pixmap;
}

} // namespace

QIcon attachmentIconImage(AttachmentIcon icon) {
    switch (icon) {
    case AttachmentIcon::Pending:
        return QIcon(paintSheet(QColor(224, 128, 0), u'P', false));
    case AttachmentIcon::Signed:
        return QIcon(paintSheet(QColor(30, 140, 60), u'S', false));
    case AttachmentIcon::WordDocument:
        return QIcon(paintSheet(QColor(40, 90, 190), u'W', false));
    case AttachmentIcon::OtherFile:
        break;
    }
    // OtherFile, and any value outside the listed cases, ends here as the lined sheet without a
    // badge.
    return QIcon(paintSheet(QColor(), QChar(), true));
}

} // namespace pv
