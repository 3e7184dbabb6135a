#include "core/ui/product_texts.h"
#include "gui/app/application_identity.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/app/single_instance.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pv::setApplicationIdentity();

    pv::SingleInstance instance(pv::InstanceGuardName);
    const bool first = instance.becomeFirstInstance();
    if (!first && instance.askRunningInstanceToRestore())
        return 0;

    const pv::DataFolderStart dataFolder = pv::enterDataFolder();
    if (!dataFolder.error.isEmpty()) {
        qCritical("%s", qPrintable(dataFolder.error));
        QMessageBox::critical(nullptr, pv::ShortProductName, dataFolder.error);
        return 1;
    }

    try {
        pv::TfrmMainForm mainForm(dataFolder.path);
        QObject::connect(&instance, &pv::SingleInstance::restoreRequested, &mainForm,
                         &pv::TfrmMainForm::restoreAndRaise);
        mainForm.show();
        return app.exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, pv::ShortProductName, QString::fromLocal8Bit(error.what()));
        return 0;
    }
}
