#pragma once
// --help and --version, answered before the program needs a display.

#include <optional>

namespace pv {

// Prints the help or the version when the command line asks for it, and returns the exit code;
// nothing when the program is to start.
std::optional<int> answerInformationOptions(int argc, char** argv);

} // namespace pv
