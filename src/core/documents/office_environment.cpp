#include "core/documents/office_environment.h"

#include <cstring>
#include <langinfo.h>

namespace pv {

namespace {

// The program took its locale from the same environment when it started.
bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace

QProcessEnvironment officeEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    static const bool utf8 = localeIsUtf8();
    if (!utf8)
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

} // namespace pv
