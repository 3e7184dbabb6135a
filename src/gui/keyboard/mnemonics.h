#pragma once
// Alt+letter keys for a window worked by the keyboard alone: every button, check box, tab and
// labelled field whose text carries no mnemonic gets a letter of its own. Letters a text already
// carries stay its own. What shows on every page of a tab widget (the tabs, the dialog's buttons)
// shares no letter with anything; the pages, never seen together, may reuse each other's.

class QString;
class QWidget;

namespace pv {

void giveMnemonics(QWidget* window);

// A text shown as it is: an ampersand in it (a name the user typed) is no mnemonic.
QString withoutMnemonic(const QString& text);

} // namespace pv
