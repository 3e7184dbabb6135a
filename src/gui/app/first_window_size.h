#pragma once
// The size a main window never sized by its user opens at: wide enough for its whole tool bar,
// tall enough for about twelve rows in each of its two lists, and within the screen.

class QMainWindow;
class QSplitter;
class QToolBar;
class QTreeView;

namespace pv {

// `splitter` holds the two lists (`upper`, then `lower`); the window is shown and laid out.
void fitFirstWindowSize(QMainWindow& window, const QToolBar& toolBar, QSplitter& splitter,
                        const QTreeView& upper, const QTreeView& lower);

} // namespace pv
