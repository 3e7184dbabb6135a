// On a screen of twice the density the job lists' images are drawn with twice the pixels at the
// same logical size, so they stay sharp.

#include "gui/jobs/job_images.h"

#include <QApplication>
#include <QTest>

using namespace pv;

class TestJobImagesHighDpi : public QObject {
    Q_OBJECT
private slots:
    void imagesFollowTheDensity() {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        for (const QPixmap& image : {statusImage(StatNewImage), stateImage(SignedImage),
                                     jobRowDecoration(LockedImage, OneAttachmentImage)}) {
            QCOMPARE(image.devicePixelRatio(), 2.0);
            QCOMPARE(image.size(), image.deviceIndependentSize().toSize() * 2);
        }
        QCOMPARE(statusImage(StatNewImage).deviceIndependentSize().toSize(), StatusImageSize);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestJobImagesHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_job_images_high_dpi.moc"
