/*
 * Draws a looping animation of a sheet flying between two folders. A QTimer ticks every 50 ms,
 * steps a frame counter through a clamped range and asks for a repaint. paintEvent draws the whole
 * picture from that counter alone. Two folders sit at the bottom left and bottom right, and the
 * sheet follows a half-sine arc between them, tilting from -20 to +20 degrees as the frame goes
 * from FirstFrame to LastFrame.
 */
#include "gui/companions/copy_files_animation.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace pv {

namespace {
constexpr int FrameMilliseconds = 50;
const QSize FolderSize(44, 34);

void drawFolder(QPainter& p, QPointF topLeft) {
    // The body starts 6 below the tab's top. The tab is 8 high and drawn first, so the body covers
    // its lower 2 pixels.
    const QRectF body(topLeft + QPointF(0, 6), QSizeF(FolderSize.width(), FolderSize.height() - 6));
    const QRectF tab(topLeft, QSizeF(18, 8));
    const QColor edge(150, 110, 20);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(230, 180, 60));
    p.drawRoundedRect(tab, 2, 2);
    p.setBrush(QColor(250, 205, 90));
    p.drawRoundedRect(body, 3, 3);
}

void drawSheet(QPainter& p, QPointF centre, qreal angle) {
    // Saved and restored so the sheet's translation and rotation do not reach later drawing.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    // Centred on the origin, so the rotation turns the sheet about its own centre.
    const QRectF sheet(-9, -11, 18, 22);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(120, 140, 190), 1));
    for (int line = 0; line < 4; ++line) {
        // Ruled lines at 5, 9, 13 and 17 below the top of the 22-high sheet.
        const qreal y = sheet.top() + 5 + line * 4;
        p.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
    }
    p.restore();
}
} // namespace

CopyFilesAnimation::CopyFilesAnimation(QWidget* parent)
    : QWidget(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(FrameMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &CopyFilesAnimation::advance);
    setMinimumSize(sizeHint());
}

void CopyFilesAnimation::play(int first, int last) {
    // The range is clamped into 1..34 with last no smaller than first. For example, play(40, 5)
    // gives 34..34, a single frame, and play(0, 100) gives 1..34.
    m_first = std::clamp(first, FirstFrame, LastFrame);
    m_last = std::clamp(last, m_first, LastFrame);
    m_frame = m_first;
    m_timer->start();
    update();
}

void CopyFilesAnimation::stop() {
    m_timer->stop();
}

bool CopyFilesAnimation::isPlaying() const {
    return m_timer->isActive();
}

void CopyFilesAnimation::advance() {
    // Wraps to first after last; a frame at or past last also goes back to first.
    m_frame = m_frame >= m_last ? m_first : m_frame + 1;
    update();
}

void CopyFilesAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal baseline = height() - FolderSize.height() - 2;
    const QPointF source(8, baseline);
    const QPointF target(width() - FolderSize.width() - 8, baseline);
    drawFolder(p, source);
    drawFolder(p, target);

    // The sheet leaves the left folder and lands in the right one along an arc.
    const qreal t = qreal(m_frame - FirstFrame) / (LastFrame - FirstFrame);
    const QPointF from = source + QPointF(FolderSize.width() / 2.0, 10);
    const QPointF to = target + QPointF(FolderSize.width() / 2.0, 10);
    // The lift peaks at t = 0.5. At the default height of 60 the baseline is 24, so the sheet
    // rises up to 20 pixels, from y 34 to y 14.
    const qreal lift = std::sin(t * M_PI) * (baseline - 4);
    const QPointF centre(from.x() + (to.x() - from.x()) * t, from.y() - lift);
    drawSheet(p, centre, -20 + 40 * t);
}

} // namespace pv
