// Any file as a physician list: it reads as a list or as "no list" with a reason; a list read
// from it saves and reads back as the same names, and one name more appends as the last line,
// unless a name holds what the code page cannot (then it is not saved); a file that is no list
// is never written over.

#include "core/settings/code_page.h"
#include "core/settings/name_lists.h"
#include "fuzz_input.h"

#include <QFileInfo>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pv;
    const QString file = fuzz::inputFile(fuzz::bytes(data, size), PhysicianList().fileName);
    const QString folder = QFileInfo(file).path();
    const NameList list = readNameList(folder, PhysicianList());
    fuzz::require(list.fromFile == list.problem.isEmpty(),
                  "a list neither read nor refused with a reason");
    const QString added = QStringLiteral("Zelda Quorn");
    if (!list.fromFile) {
        fuzz::require(!saveNameList(folder, PhysicianList(), {added}) &&
                          readNameList(folder, PhysicianList()).problem == list.problem,
                      "a file that is no list was written over");
        return 0;
    }
    for (const QString& name : list.names)
        fuzz::require(!name.isEmpty() && name == name.trimmed(), "a blank or untrimmed name");
    // UTF-8 text (after a byte-order mark) may hold names the code page cannot: the list then
    // refuses a save and stays as it is.
    if (!std::all_of(list.names.begin(), list.names.end(), fitsCodePage)) {
        fuzz::require(!saveNameList(folder, PhysicianList(), list.names) &&
                          readNameList(folder, PhysicianList()).names == list.names,
                      "a name outside the code page was saved");
        return 0;
    }

    fuzz::require(saveNameList(folder, PhysicianList(), list.names), "a read list cannot be saved");
    fuzz::require(readNameList(folder, PhysicianList()).names == list.names,
                  "a saved list reads back changed");
    fuzz::require(appendToNameList(folder, PhysicianList(), added), "a name cannot be appended");
    fuzz::require(readNameList(folder, PhysicianList()).names == list.names + QStringList{added},
                  "an appended name is not the last line");
    return 0;
}
