#pragma once
// The main window while the word processor shows a document the user asked for: out of the way
// (minimised) once the document is open, and back on screen once the word processor closed it.
// On a desktop without a task bar nothing else would bring a minimised window back.

#include <QString>

class QWidget;

namespace pv {

class WordProcessor;

// Un-minimises the window, keeping it maximised if it was, and brings it to the front, active.
void restoreAndActivate(QWidget& window);

// Minimises `window` when `wordProcessor` reports `document` opened, and restores and activates
// it when it reports the document closed. A document that closes without having opened (a
// read-only open, a failed start) leaves the window as it is.
void minimiseWhileEditing(QWidget& window, WordProcessor& wordProcessor, const QString& document);

} // namespace pv
