/*
 * Ties the main window's visibility to one document in the word processor. Two connections watch
 * the word processor's opened and closed reports and compare each reported path with the requested
 * one, both in absolute form. The two connection handles and a flag saying whether the window was
 * minimised are shared between the handlers through shared pointers. The opened handler drops
 * itself after its first match, and the closed handler drops both, so each call covers one
 * open-and-close cycle.
 */
#include "gui/app/window_while_editing.h"

#include "core/documents/word_processor.h"

#include <QFileInfo>
#include <QWidget>
#include <memory>

namespace pv {

void restoreAndActivate(QWidget& window) {
    // Only the minimised bit is cleared, so a maximised window comes back maximised; show, raise
    // and activate then bring it to the front.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

void minimiseWhileEditing(QWidget& window, WordProcessor& wordProcessor, const QString& document) {
    // Both sides are made absolute, so "a.odt" and "./a.odt" from the same working folder count as
    // the same document.
    const QString path = QFileInfo(document).absoluteFilePath();
    const auto isTheDocument = [path](const QString& reported) {
        return QFileInfo(reported).absoluteFilePath() == path;
    };
    // The handles live in shared pointers so each lambda can reach its own connection, which
    // exists only after connect returns, and so they outlive this function.
    auto opened = std::make_shared<QMetaObject::Connection>();
    auto closed = std::make_shared<QMetaObject::Connection>();
    auto minimised = std::make_shared<bool>(false);
    *opened = QObject::connect(&wordProcessor, &WordProcessor::documentOpened, &window,
                               [&window, isTheDocument, opened, minimised](const QString& shown) {
                                   if (!isTheDocument(shown))
                                       return;
                                   // Dropped at the first match, so a later open report for the
                                   // same path does not minimise the window again.
                                   QObject::disconnect(*opened);
                                   *minimised = true;
                                   window.showMinimized();
                               });
    *closed =
        QObject::connect(&wordProcessor, &WordProcessor::documentClosed, &window,
                         [&window, isTheDocument, opened, closed, minimised](const QString& gone) {
                             if (!isTheDocument(gone))
                                 return;
                             QObject::disconnect(*opened);
                             QObject::disconnect(*closed);
                             // Restores only if the opened handler ran; a document that closes
                             // without opening leaves the window alone.
                             if (*minimised)
                                 restoreAndActivate(window);
                         });
}

} // namespace pv
