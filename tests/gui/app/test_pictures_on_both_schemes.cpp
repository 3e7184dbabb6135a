// The program's own pictures read on the light and on the dark colour scheme: each has lines or
// shapes that stand out from what they are drawn on by at least 3:1, the contrast asked of the
// parts of a control one needs to see. Tool bar icons are drawn on the window's colour, the job
// lists' pictures on the list's, with the palette of each scheme in force.

#include "gui/jobs/job_images.h"
#include "gui/ui/colour_scheme.h"
#include "gui/ui/themed_icon.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <cmath>

using namespace pv;

namespace {

constexpr double LeastContrast = 3.0;

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const auto [dark, light] = std::minmax(luminance(a), luminance(b));
    return (light + 0.05) / (dark + 0.05);
}

// The strongest contrast of any mostly opaque part of the picture against the background it
// is drawn on.
double strongestContrast(const QPixmap& picture, const QColor& background) {
    QImage drawn(picture.size(), QImage::Format_RGB32);
    drawn.fill(background);
    QPainter(&drawn).drawPixmap(0, 0, picture);
    const QImage alpha = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    double strongest = 1.0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(alpha.pixel(x, y)) >= 160)
                strongest = std::max(strongest, contrast(drawn.pixelColor(x, y), background));
    return strongest;
}

QPalette schemePalette(const QString& scheme) {
    return scheme == QLatin1String("dark") ? darkPalette()
                                           : QApplication::style()->standardPalette();
}

} // namespace

class TestPicturesOnBothSchemes : public QObject {
    Q_OBJECT
private slots:
    void toolBarIcons_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("scheme");
        themedIcon(QStringLiteral("help-about")); // registers the drawings
        QDirIterator icons(QStringLiteral(":/parlevox/icons"));
        while (icons.hasNext()) {
            const QString file = icons.next();
            for (const char* scheme : {"light", "dark"})
                QTest::addRow("%s on %s", qPrintable(QFileInfo(file).baseName()), scheme)
                    << file << QString::fromLatin1(scheme);
        }
    }

    void toolBarIcons() {
        QFETCH(QString, file);
        QFETCH(QString, scheme);
        const QPixmap icon = QIcon(file).pixmap(QSize(20, 20));
        const double found = strongestContrast(icon, schemePalette(scheme).color(QPalette::Window));
        QVERIFY2(found >= LeastContrast, qPrintable(QString::number(found, 'f', 2)));
    }

    void listPictures_data() {
        QTest::addColumn<bool>("status");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("scheme");
        for (const char* scheme : {"light", "dark"}) {
            for (int index = 0; index < StatusImageCount; ++index)
                QTest::addRow("status %d on %s", index, scheme)
                    << true << index << QString::fromLatin1(scheme);
            for (int index = 0; index < StateImageCount; ++index)
                QTest::addRow("state %d on %s", index, scheme)
                    << false << index << QString::fromLatin1(scheme);
        }
    }

    void listPictures() {
        QFETCH(bool, status);
        QFETCH(int, index);
        QFETCH(QString, scheme);
        const QPalette palette = schemePalette(scheme);
        QApplication::setPalette(palette);
        const QPixmap picture = status ? statusImage(index) : stateImage(index);
        const double found = strongestContrast(picture, palette.color(QPalette::Base));
        QApplication::setPalette(QApplication::style()->standardPalette());
        QVERIFY2(found >= LeastContrast, qPrintable(QString::number(found, 'f', 2)));
    }
};

QTEST_MAIN(TestPicturesOnBothSchemes)
#include "test_pictures_on_both_schemes.moc"
