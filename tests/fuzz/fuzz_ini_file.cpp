// Any file as an INI file: every reader answers, a key written reads back as written, and the
// other keys of the file keep their values.

#include "core/settings/ini_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pv;
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("ftpb.ini"));
    IniFile ini(path);
    const auto before = ini.entries(QStringLiteral("Startup"));
    ini.readInt(QStringLiteral("Startup"), QStringLiteral("FTPPort"), 21);
    ini.readBool(QStringLiteral("Startup"), QStringLiteral("Debug"), false);

    const QString value = QStringLiteral("written value");
    fuzz::require(ini.writeString(QStringLiteral("Startup"), QStringLiteral("FuzzKey"), value),
                  "a plain key cannot be written");
    const IniFile reread(path);
    fuzz::require(reread.readString(QStringLiteral("Startup"), QStringLiteral("FuzzKey")) == value,
                  "a written key reads back changed");
    for (const auto& [key, old] : before) {
        if (key.compare(QLatin1String("FuzzKey"), Qt::CaseInsensitive) == 0)
            continue;
        // The first of two equal keys is the one read, before and after.
        fuzz::require(reread.value(QStringLiteral("Startup"), key) ==
                          ini.value(QStringLiteral("Startup"), key),
                      "a write changed another key");
    }
    return 0;
}
