/*
 * Scans the raw command line for the help and version options before a QApplication exists, so
 * both work without a display. Help is checked before version, wherever either stands among the
 * arguments.
 */
#include "gui/app/information_options.h"

#include <cstdio>
#include <cstring>

namespace pv {

namespace {

constexpr const char* HelpText =
    "Usage: parlevox [OPTION]\n"
    "Parlevox Transcriptionist: downloads physicians' dictations from the dictation service's\n"
    "FTP server, helps write each report in LibreOffice Writer from a template, uploads the\n"
    "finished documents and keeps every job's status on the server in line.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Without an option the program opens its main window. Qt's own options, such as\n"
    "-platform, are accepted as well.\n";

// Checks every argument from argv[1] on, skipping the program name, so "-v --help" still prints
// the help.
bool asks(int argc, char** argv, const char* shortName, const char* longName) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], shortName) == 0 || std::strcmp(argv[i], longName) == 0)
            return true;
    return false;
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char** argv) {
    if (asks(argc, argv, "-h", "--help")) {
        std::fputs(HelpText, stdout);
        return 0;
    }
    if (asks(argc, argv, "-v", "--version")) {
        std::printf("parlevox %s\n", PARLEVOX_VERSION);
        return 0;
    }
    return std::nullopt;
}

} // namespace pv
