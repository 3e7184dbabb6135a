#pragma once
// The button a tool bar shows when its window is too narrow for all of its commands. Qt gives
// it no name a screen reader could say.

class QToolBar;

namespace pv {

void nameOverflowButton(QToolBar& bar);

} // namespace pv
