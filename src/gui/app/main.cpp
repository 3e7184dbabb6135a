/*
 * The start-up order is fixed. Information options are answered before any display exists. Then
 * come the Qt application and its identity, the single-instance check, the data folder, its lock
 * and the removal of leftovers, and only then the main window. A refused data folder or lock ends
 * with exit code 1, after a log line and a message box.
 */
#include "core/documents/merge_scratch.h"
#include "core/settings/data_folder_lock.h"
#include "core/transfer/transfer_file.h"
#include "core/ui/product_texts.h"
#include "gui/app/application_identity.h"
#include "gui/app/core_dumps.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/information_options.h"
#include "gui/app/main_form.h"
#include "gui/app/single_instance.h"
#include "gui/ui/colour_scheme.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <exception>

int main(int argc, char** argv) {
    // Runs first, before anything else the program does.
    pv::refuseCoreDumps();
    if (const std::optional<int> answered = pv::answerInformationOptions(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    pv::setApplicationIdentity();
    pv::applyColourScheme(pv::desktopColourScheme());

    pv::SingleInstance instance(pv::InstanceGuardName);
    const bool first = instance.becomeFirstInstance();
    // A second instance exits only when the running one took the restore request; otherwise it
    // goes on starting.
    if (!first && instance.askRunningInstanceToRestore())
        return 0;

    const pv::DataFolderStart dataFolder = pv::enterDataFolder();
    const auto refuse = [](const QString& text) {
        qCritical("%s", qPrintable(text));
        QMessageBox::critical(nullptr, pv::ShortProductName, text);
        return 1;
    };
    if (!dataFolder.error.isEmpty())
        return refuse(dataFolder.error);
    // Another user's session, or another computer, may work in the same folder.
    auto folderLock = std::make_unique<pv::DataFolderLock>(dataFolder.path);
    // The lock lives in a unique_ptr so that the main window can take it over and hold it for its
    // whole life.
    if (!folderLock->acquire())
        return refuse(
            folderLock->refusal() +
            QCoreApplication::translate("pv", "\n\nParlevox Transcriptionist will close."));
    // Leftover transfer files and scratch documents are removed only once this process holds the
    // folder's lock.
    pv::removeLeftoverTransferFiles(dataFolder.path);
    pv::removeLeftoverScratch(QDir(dataFolder.path).filePath(QStringLiteral("Documents")));

    try {
        pv::TfrmMainForm mainForm(dataFolder.path);
        mainForm.keepDataFolderLock(std::move(folderLock));
        QObject::connect(&instance, &pv::SingleInstance::restoreRequested, &mainForm,
                         &pv::TfrmMainForm::restoreAndRaise);
        mainForm.show();
        return app.exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, pv::ShortProductName, QString::fromLocal8Bit(error.what()));
        return 0;
    }
}
