#pragma once
// The environment LibreOffice is started with. The office turns file names into characters by
// the locale's character set; under a locale that is not UTF-8 (or one that is not installed,
// which falls back to ASCII) it cannot open a file named with any letter beyond ASCII.

#include <QProcessEnvironment>

namespace pv {

QProcessEnvironment officeEnvironment();

} // namespace pv
