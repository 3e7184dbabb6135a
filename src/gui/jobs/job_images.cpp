/*
 * Draws the job-list pictures with QPainter on transparent pixmaps at the application's pixel
 * ratio, using logical 16-pixel-high coordinates. Each public image function first checks the
 * index against its count and then paints the picture for that index. A row decoration places a
 * state image and a status image side by side and is cached per index pair, so each combination is
 * painted once per run. Matching text functions describe the same pictures in words, joined in the
 * order they are drawn.
 */
#include "gui/jobs/job_images.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace pv {

namespace {

// Drawn at the screen's own density, so the images stay sharp on high-DPI screens; the
// drawings below work in the logical size.
QPixmap blank(QSize size) {
    // Without a QApplication the ratio falls back to 1; with a ratio of 2 a 16×16 logical size
    // becomes a 32×32 pixmap that still paints as 16×16.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Lines drawn straight on the list (arrows, clips, a lock's shackle) in the colour of its text,
// so they read on a light and a dark list alike.
QColor lineColour() {
    return QGuiApplication::palette().color(QPalette::Text);
}

void drawSheet(QPainter& p, const QRectF& r, const QColor& paper) {
    QPainterPath sheet;
    // The folded corner cuts 35% of the width off the top edge and as much down the right edge:
    // for a 10-wide sheet, 3.5 pixels each way.
    const qreal fold = r.width() * 0.35;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(paper);
    p.drawPath(sheet);
}

void drawArrow(QPainter& p, bool up, const QColor& colour) {
    QPolygonF triangle =
        up ? QPolygonF{{8, 4}, {13, 11}, {3, 11}} : QPolygonF{{3, 5}, {13, 5}, {8, 12}};
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(triangle);
}

void drawDisc(QPainter& p, const QColor& colour, const QString& mark) {
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box is the whole 16×16 cell, so the mark centres on the 13-pixel disc drawn from
    // 1.5 to 14.5.
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, mark);
}

void drawDownload(QPainter& p) {
    drawSheet(p, QRectF(2.5, 1.5, 10, 13), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 140, 50));
    p.drawRect(QRectF(7, 4, 3, 5));
    p.drawPolygon(QPolygonF{{4.5, 8.5}, {12.5, 8.5}, {8.5, 13}});
}

void drawLaterStage(QPainter& p) {
    drawSheet(p, QRectF(2.5, 1.5, 10, 13), QColor(235, 240, 255));
    p.setPen(QPen(QColor(30, 90, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{5, 9}, {7.5, 11.5}, {11.5, 5.5}});
}

void drawLock(QPainter& p) {
    p.setPen(QPen(lineColour(), 2));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, so 180*16 draws the upper half of the ellipse as
    // the shackle; the two short lines below carry its ends down into the body.
    p.drawArc(QRectF(4.5, 2, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
    p.setPen(QPen(QColor(140, 100, 0), 1));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1.5, 1.5);
}

void drawStatus(QPainter& p, int index) {
    switch (index) {
    case StatNewImage:
        drawDisc(p, QColor(210, 30, 30), QStringLiteral("!"));
        break;
    case NewImage:
        drawDisc(p, QColor(40, 150, 60), QStringLiteral("N"));
        break;
    case DownloadedImage:
        drawDownload(p);
        break;
    case LaterStageImage:
        drawLaterStage(p);
        break;
    case LockedImage:
        drawLock(p);
        break;
    case SortAscendingImage:
        drawArrow(p, true, lineColour());
        break;
    case SortDescendingImage:
        drawArrow(p, false, lineColour());
        break;
    }
}

void drawPaperclip(QPainter& p, qreal x) {
    p.setPen(QPen(lineColour(), 1.3));
    p.setBrush(Qt::NoBrush);
    QPainterPath clip;
    clip.moveTo(x + 5, 5);
    clip.lineTo(x + 5, 12);
    // A negative sweep runs clockwise: this arc turns the bottom from x+5 to x+1, and the one
    // further down turns the top from x+1 to x+7, giving the clip's nested loops.
    clip.arcTo(QRectF(x + 1, 10, 4, 4), 0, -180);
    clip.lineTo(x + 1, 3);
    clip.arcTo(QRectF(x + 1, 1, 6, 4), 180, -180);
    clip.lineTo(x + 7, 12);
    p.drawPath(clip);
}

void drawBadge(QPainter& p, const QColor& colour, const QString& letter) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 2.5, 11, 11), 2, 2);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0.5, 2.5, 11, 11), Qt::AlignCenter, letter);
}

void drawState(QPainter& p, int index) {
    switch (index) {
    case OneAttachmentImage:
        // One clip is shifted 2 pixels in; two clips overlap at offsets 0 and 4, spanning 0 to 11
        // of the 12-pixel-wide state cell.
        drawPaperclip(p, 2);
        break;
    case SeveralAttachmentsImage:
        drawPaperclip(p, 0);
        drawPaperclip(p, 4);
        break;
    case MarkedForQaImage:
        drawBadge(p, QColor(200, 100, 0), QStringLiteral("M"));
        break;
    case SentForQaImage:
        drawBadge(p, QColor(150, 60, 190), QStringLiteral("Q"));
        break;
    case BeingReviewedImage:
        drawBadge(p, QColor(0, 130, 150), QStringLiteral("R"));
        break;
    case SignaturePendingImage:
        drawBadge(p, QColor(160, 120, 0), QStringLiteral("e"));
        break;
    case OneDocumentImage:
        drawSheet(p, QRectF(1.5, 1.5, 9, 12), Qt::white);
        p.setPen(QPen(QColor(30, 90, 200), 1));
        for (qreal y : {6.5, 8.5, 10.5})
            p.drawLine(QPointF(3.5, y), QPointF(8.5, y));
        break;
    case SignedImage:
        drawBadge(p, QColor(30, 140, 50), QStringLiteral("E"));
        break;
    }
}

// An index outside 0..count-1 yields a null pixmap rather than a transparent one, which
// jobRowDecoration tests to leave that half of the row empty.
template <typename Draw> QPixmap drawn(QSize size, int index, int count, Draw draw) {
    if (index < 0 || index >= count)
        return {};
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, index);
    return pixmap;
}

} // namespace

QPixmap statusImage(int index) {
    return drawn(StatusImageSize, index, StatusImageCount, drawStatus);
}

QPixmap stateImage(int index) {
    return drawn(StateImageSize, index, StateImageCount, drawState);
}

QPixmap jobRowDecoration(int smallImage, int stateImageIndex) {
    // Rows repeat a handful of combinations; draw each once.
    static QHash<QPair<int, int>, QPixmap> cache;
    const QPair<int, int> key(smallImage, stateImageIndex);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // The pixmap is 28×16 logical: the 12-wide state cell, then the 16-wide status cell; an
    // out-of-range state index leaves its 12 pixels transparent so small images stay aligned
    // across rows.
    QPixmap pixmap =
        blank({StateImageSize.width() + StatusImageSize.width(), StatusImageSize.height()});
    {
        QPainter p(&pixmap);
        const QPixmap state = stateImage(stateImageIndex);
        if (!state.isNull())
            p.drawPixmap(0, 0, state);
        const QPixmap status = statusImage(smallImage);
        if (!status.isNull())
            p.drawPixmap(StateImageSize.width(), 0, status);
    }
    cache.insert(key, pixmap);
    return pixmap;
}

QString statusImageText(int index) {
    switch (index) {
    case StatNewImage:
        return QCoreApplication::translate("pv", "New STAT dictation");
    case NewImage:
        return QCoreApplication::translate("pv", "New dictation");
    case DownloadedImage:
        return QCoreApplication::translate("pv", "Downloaded");
    case LaterStageImage:
        return QCoreApplication::translate("pv", "Transcribed or later");
    case LockedImage:
        return QCoreApplication::translate("pv", "Locked");
    case SortAscendingImage:
        return QCoreApplication::translate("pv", "Sorted ascending");
    case SortDescendingImage:
        return QCoreApplication::translate("pv", "Sorted descending");
    default:
        return {};
    }
}

QString stateImageText(int index) {
    switch (index) {
    case OneAttachmentImage:
        return QCoreApplication::translate("pv", "One attachment");
    case SeveralAttachmentsImage:
        return QCoreApplication::translate("pv", "Several attachments");
    case MarkedForQaImage:
        return QCoreApplication::translate("pv", "Marked for QA");
    case SentForQaImage:
        return QCoreApplication::translate("pv", "Sent for QA");
    case BeingReviewedImage:
        return QCoreApplication::translate("pv", "Being reviewed");
    case SignaturePendingImage:
        return QCoreApplication::translate("pv", "Signature pending");
    case OneDocumentImage:
        return QCoreApplication::translate("pv", "One document");
    case SignedImage:
        return QCoreApplication::translate("pv", "Signed electronically");
    default:
        return {};
    }
}

QString jobRowDecorationText(int smallImage, int stateImageIndex) {
    // An out-of-range index gives an empty string, which is removed so no stray comma appears:
    // state 0 with small 2 gives "One attachment, Downloaded", and an invalid state with small 2
    // gives "Downloaded" alone.
    QStringList shown{stateImageText(stateImageIndex), statusImageText(smallImage)};
    shown.removeAll(QString());
    return shown.join(QStringLiteral(", "));
}

} // namespace pv
