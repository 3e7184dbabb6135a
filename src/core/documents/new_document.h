#pragma once
// What OK does in the new-document dialog: the checks, the job's header, and in create mode the
// new document merged from the chosen template and opened for editing. One routine for both
// modes; the dialog only gathers the values and keeps itself open when told.

#include "core/documents/new_document_form.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

class UserInterface;
class WordProcessor;

struct NewDocumentContext {
    QString dataFolder; // absolute
    const Settings& settings;
    UserInterface& ui;
    WordProcessor* wordProcessor = nullptr; // needed in create mode
    const bool* busyCancel = nullptr;
    bool customerMode = false;
    std::function<void(const QString&)> log;
    // A new document was started in the word processor (the owner minimises its window once
    // the document is open).
    std::function<void(const QString& document)> documentStarted;
};

struct NewDocumentEntry {
    bool createDocument = true;
    QString jobName;
    NewDocumentValues values;   // as the fields hold them now
    NewDocumentValues snapshot; // as they opened
    QStringList reportTypes;
    QStringList labels; // to name a field in a message
};

struct NewDocumentOutcome {
    bool close = false;
    int focusField = -1; // the field to go back to when the dialog stays open
};

NewDocumentOutcome NewDocumentOk(const NewDocumentContext& context, const NewDocumentEntry& entry);

} // namespace pv
