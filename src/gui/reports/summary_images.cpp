/*
 * Draws the three group pictures of the status summary, a folder, a person with a microphone and a
 * person with a headset, and gives each its screen-reader text. Any other index falls back to the
 * job lists' status images and texts. Each picture is painted afresh into a transparent pixmap by
 * drawn(), which takes one of the draw functions.
 */
#include "gui/reports/summary_images.h"

#include "core/reports/summary_table.h"
#include "gui/jobs/job_images.h"

#include <QCoreApplication>
#include <QPainter>

namespace pv {

namespace {

// A small tab rectangle is drawn first and the larger body second, so the body covers the tab's
// lower edge.
void drawFolder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 9), 1, 1);
}

// A head and shoulders.
void drawPerson(QPainter& p, const QColor& colour) {
    // The outline is a darker shade of the fill, so the figure keeps an edge against any
    // background.
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    // Qt angles are in sixteenths of a degree, so 0 to 180 * 16 keeps the upper half of the
    // ellipse as the shoulders.
    p.drawChord(QRectF(2.5, 8.5, 11, 12), 0, 180 * 16);
}

void drawDictator(QPainter& p) {
    drawPerson(p, QColor(70, 120, 200));
    // A microphone in front.
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(11, 6, 3.5, 6), 1.5, 1.5);
    p.drawLine(QPointF(12.75, 12), QPointF(12.75, 15));
}

void drawTranscriptionist(QPainter& p) {
    drawPerson(p, QColor(60, 160, 110));
    // A headset over the head.
    p.setPen(QPen(QColor(40, 40, 40), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3.5, 0.5, 9, 8), 0, 180 * 16);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(3, 4, 1.5, 3));
    p.drawRect(QRectF(11.5, 4, 1.5, 3));
}

// A new QPixmap's contents are undefined, so it is cleared to transparent before the picture is
// painted onto it.
QPixmap drawn(void (*draw)(QPainter&)) {
    QPixmap pixmap(StatusImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}

} // namespace

QPixmap summaryRowImage(int index) {
    switch (index) {
    case JobTypeGroupImage:
        return drawn(drawFolder);
    case DictatorGroupImage:
        return drawn(drawDictator);
    case TranscriptionistGroupImage:
        return drawn(drawTranscriptionist);
    default:
        return statusImage(index);
    }
}

QString summaryRowImageText(int index) {
    switch (index) {
    case JobTypeGroupImage:
        return QCoreApplication::translate("pv", "Job type");
    case DictatorGroupImage:
        return QCoreApplication::translate("pv", "Dictator");
    case TranscriptionistGroupImage:
        return QCoreApplication::translate("pv", "Transcriptionist");
    default:
        return statusImageText(index);
    }
}

} // namespace pv
