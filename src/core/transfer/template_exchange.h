#pragma once
// Sharing templates and the physician and account lists through the server's "templates"
// folder: one user uploads for others to share, others download. Uploads arrive whole (a
// temporary name, then a rename), so nobody downloads half a file.

#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

struct ConnectionContext;

// Every server operation first needs a connection; without one the user is told and false
// comes back.
bool requireConnection(ConnectionContext& context);

// Template download, first step: the server folder is made when missing and listed into
// `offered` (the listing keeps only documents with plain names). False, with "No templates
// were found." shown, when it offers none.
bool listServerTemplates(ConnectionContext& context, QStringList& offered);

// The templates dialog's Download and Delete on its selection (empty: none). Download replaces
// the local template of that name whole; Delete gives whether the server file is gone.
bool downloadServerTemplate(ConnectionContext& context, const QString& name);
bool deleteServerTemplate(ConnectionContext& context, const QString& name);

// The Templates tab's Upload of a local template (the selection was checked by the caller).
bool uploadTemplate(ConnectionContext& context, const QString& name);

struct SharedList {
    QString fileName;      // in the data folder and in the server's templates folder
    QString temporaryName; // the downloaded copy in the data folder
    QString progressLabel;
    QString downloadQuestion;
    QString downloaded;
    QString notDownloaded;
    QString uploadQuestion;
    QString uploaded;
    QString notUploaded;
};

const SharedList& sharedPhysicianList();
const SharedList& sharedAccountList();

// What a merge made of the downloaded copy.
struct ListMerge {
    bool merged = false;  // false: the copy is no list, and nothing of it was taken
    int skippedLines = 0; // lines that are no names the list can keep, left out
};

// Downloads the server's copy into the temporary file, hands its path to `merge` (which reads,
// merges and saves) and deletes it. Skipped lines are counted in the message and the log.
bool downloadSharedList(ConnectionContext& context, const SharedList& list,
                        const std::function<ListMerge(const QString& copyPath)>& merge);
// Puts the local list file to the server; a list never saved has no file and fails.
bool uploadSharedList(ConnectionContext& context, const SharedList& list);

} // namespace pv
