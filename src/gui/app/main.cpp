#include "core/ui/product_texts.h"
#include "gui/app/main_form.h"
#include "gui/app/single_instance.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvantek"));
    QApplication::setApplicationName(QStringLiteral("Parlevox Transcriptionist"));
    QApplication::setApplicationDisplayName(pv::ApplicationTitle);
    QApplication::setApplicationVersion(QStringLiteral(PARLEVOX_VERSION));

    pv::SingleInstance instance(pv::InstanceGuardName);
    const bool first = instance.becomeFirstInstance();
    if (!first && instance.askRunningInstanceToRestore())
        return 0;

    try {
        pv::TfrmMainForm mainForm;
        QObject::connect(&instance, &pv::SingleInstance::restoreRequested, &mainForm,
                         &pv::TfrmMainForm::restoreAndRaise);
        mainForm.show();
        return app.exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, pv::ShortProductName, QString::fromLocal8Bit(error.what()));
        return 0;
    }
}
