#pragma once
// Opening a text file of the data folder (the log, a report) for the user to read: with the
// TextEditor program of filebinder.ini when one is chosen, else with the desktop's viewer.

#include <QString>

namespace pv {

class UserInterface;

// False when no program could be started for it.
bool openInTextViewer(UserInterface& ui, const QString& path, const QString& textEditor);

} // namespace pv
