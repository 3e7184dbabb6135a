#pragma once
// The adapter's own LibreOffice profiles. A profile serves one process at a time (two offices on
// one profile lose jobs without a word), never the user's own. A profile is set up once: the
// office creates it, then it is seeded so later starts skip the first-start work, show no tips,
// never ask about formats, and hold the statistics module.

#include "core/documents/office_installation.h"

#include <QLockFile>
#include <QString>
#include <memory>

namespace pv {

class OfficeProfile {
public:
    // A free profile slot of the work folder, held until the object goes away; nothing (with
    // the reason) when every slot is busy.
    static std::unique_ptr<OfficeProfile> acquire(const QString& workFolder, QString* error);

    QString folder() const { return m_folder; }
    QString url() const;
    // The switches that make the office run on this profile, without a window or restore.
    QStringList headlessArguments() const;

    // A killed office leaves its profile lock behind; the slot is ours, so it is stale.
    void removeStaleLock() const;
    bool isSeededFor(const OfficeInstallation& office) const;
    // Empties the profile so the office creates it afresh.
    bool clear() const;
    // After the office created the profile: writes the seed settings and the module.
    bool seed(const OfficeInstallation& office, QString* error) const;
    bool hasStatisticsModule() const;
    bool installStatisticsModule(QString* error) const;

private:
    OfficeProfile(const QString& folder, const QString& lockPath);

    QString m_folder;
    QLockFile m_lock;
};

// Where the adapter keeps its profiles and scratch folders: the user's cache, private.
QString defaultOfficeWorkFolder();
// Creates the folder (0700) when needed.
bool makePrivateFolder(const QString& path);

} // namespace pv
