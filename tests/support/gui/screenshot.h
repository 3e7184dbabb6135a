#pragma once
// Pictures the GUI tests leave in the build folder's "screenshots" folder, for review and for
// the help page. A picture is no assertion; a picture that cannot be written fails the test.

#include <QString>

class QWidget;

namespace pv::test {

// Where a picture of that name goes; the folder is made on the way.
QString screenshotPath(const QString& name);

// What the widget shows now, saved under that name.
bool saveScreenshot(QWidget& widget, const QString& name);

} // namespace pv::test
