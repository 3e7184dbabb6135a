#pragma once
// The local job store: the data folder's type folders, Headers and Documents. It has no index;
// the local job list is rebuilt from the folders, each row decoded from the voice file's name and
// the job's header file.

#include "core/settings/settings.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

class JobList;
class UserInterface;

struct LocalStore {
    QString dataFolder; // absolute
    const Settings& settings;
    const QStringList& permissionList; // 45-character user records
    JobList& localList;
    UserInterface& ui;
    // The highest job type with a local folder (N): counted at start-up, raised by connect.
    int jobTypeFolderCount = 9;
    std::function<void(const QString&)> log;
};

// With an empty path, rebuilds the whole local list (one reset) and writes the status-bar
// totals. Either way the list is then sorted by its sort state, or by `CurSort1` and
// `Ascending1` before it was ever sorted. With a path of one voice file relative to the data folder
// ("Type3/<name>"), adds that file as a selected row.
void LoadLocalFiles(LocalStore& store, const QString& path);

// Fills or refreshes the thirteen header columns of a local row.
void ReadJobHeader(LocalStore& store, int row);

// The first header (extension ".hdr") or document (".*": any document extension; otherwise that
// extension) of the job, relative to the data folder ("Headers/<name>"), or the empty text.
QString FindJobFile(const QString& dataFolder, const Settings& settings, const QString& jobName,
                    const QString& extension);

// The first file of the job in Documents that is not a voice file, or the empty text.
QString FirstJobAttachment(const QString& dataFolder, const Settings& settings,
                           const QString& jobName);

// Renames the row's voice file to the new status letter (with "~" when an S job is converted and
// `convertStat` is set; with `code` as transcriptionist code when not empty) and updates the row.
// A failed rename is logged and leaves file and row unchanged.
bool ChangeLocalStatus(LocalStore& store, QChar newLetter, int row, bool convertStat,
                       const QString& code);

} // namespace pv
