/*
 * Keeps a fixed set of numbered LibreOffice profile folders under the work folder's profiles
 * folder, each guarded by a lock file beside it that acquire() takes without waiting. A profile is
 * seeded only after the office has created it: the registry file the office wrote is loaded, three
 * fused settings are appended, the statistics module is written, and last a stamp naming the
 * program and version. Because the stamp is written last, isSeededFor() reports true only when
 * every earlier write succeeded and the installation still matches; otherwise the caller clears
 * the folder and builds the profile again.
 */
#include "core/documents/office_profile.h"

#include "core/documents/statistics_macro.h"
#include "core/documents/xml_part.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace pv {

namespace {

// Upper bound on concurrent runs: acquire() tries slots 0 to 31 in order and gives up after the
// last.
constexpr int SlotCount = 32;
// File in the profile folder holding stampFor(); isSeededFor() compares it byte for byte.
const QString StampName = QStringLiteral("parlevox-profile");

QString registryPath(const QString& folder) {
    return folder + QStringLiteral("/user/registrymodifications.xcu");
}

QString modulePath(const QString& folder) {
    return folder + QStringLiteral("/user/basic/Standard/Module1.xba");
}

// Program path and version, each followed by a newline; e.g. program /usr/bin/soffice and version
// 7.6 give "/usr/bin/soffice\n7.6\n". A change of either makes an existing profile count as
// unseeded.
QByteArray stampFor(const OfficeInstallation& office) {
    return (office.program + u'\n' + office.version + u'\n').toUtf8();
}

// The macro source is HTML-escaped so its quotes, < and & stay text inside the XML element.
// hasStatisticsModule() compares the file with this exact byte string, so any change to the
// wrapper or the macro makes installed modules be rewritten on the next run.
QByteArray moduleDocument() {
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument "
               "1.0//EN\" \"module.dtd\">\n"
               "<script:module xmlns:script=\"http://openoffice.org/2000/script\" "
               "script:name=\"Module1\" script:language=\"StarBasic\">") +
           statisticsMacroSource().toHtmlEscaped().toUtf8() + QByteArrayLiteral("</script:module>");
}

// QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed or
// short write leaves the old file as it was; the error names the path and the reason.
bool writeFile(const QString& path, const QByteArray& content, QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

// Appends one item whose property is fused into the office's configuration at `path`; the value is
// stored as UTF-8 text of the value element.
void addRegistryItem(pugi::xml_node items, const char* path, const char* name,
                     const QString& value) {
    pugi::xml_node item = items.append_child("item");
    item.append_attribute("oor:path") = path;
    pugi::xml_node property = item.append_child("prop");
    property.append_attribute("oor:name") = name;
    property.append_attribute("oor:op") = "fuse";
    property.append_child("value").text().set(value.toUtf8().constData());
}

} // namespace

// The lock file lies beside the folder, not inside it, so clear() can empty the folder while the
// slot stays held.
OfficeProfile::OfficeProfile(const QString& folder, const QString& lockPath)
    : m_folder(folder), m_lock(lockPath) {
    // Held for as long as a run takes; only a dead holder makes the lock stale.
    m_lock.setStaleLockTime(0);
}

// Creates the private profiles folder, then walks the slots; tryLock(0) returns at once, so a slot
// held by another run is skipped rather than waited for, and the lowest free slot wins. The slot
// folder itself is not created here; clear() does that.
std::unique_ptr<OfficeProfile> OfficeProfile::acquire(const QString& workFolder, QString* error) {
    const QString profiles = workFolder + QStringLiteral("/profiles");
    if (!makePrivateFolder(profiles)) {
        if (error)
            *error = QStringLiteral("The folder %1 cannot be created.")
                         .arg(QDir::toNativeSeparators(profiles));
        return nullptr;
    }
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QString folder = QStringLiteral("%1/%2").arg(profiles).arg(slot);
        std::unique_ptr<OfficeProfile> profile(
            new OfficeProfile(folder, folder + QStringLiteral(".lock")));
        if (profile->m_lock.tryLock(0))
            return profile;
    }
    if (error)
        *error = QStringLiteral("All %1 word-processor profiles are in use.").arg(SlotCount);
    return nullptr;
}

QString OfficeProfile::url() const {
    return QString::fromUtf8(QUrl::fromLocalFile(m_folder).toEncoded());
}

QStringList OfficeProfile::headlessArguments() const {
    return {QStringLiteral("-env:UserInstallation=") + url(), QStringLiteral("--headless"),
            QStringLiteral("--norestore")};
}

// The office's own lock inside the profile, distinct from the slot lock beside it; a missing file
// is no error.
void OfficeProfile::removeStaleLock() const {
    QFile::remove(m_folder + QStringLiteral("/.lock"));
}

// A seed that stopped before the stamp, or a registry file that has since gone, counts as
// unseeded.
bool OfficeProfile::isSeededFor(const OfficeInstallation& office) const {
    QFile stamp(m_folder + u'/' + StampName);
    return stamp.open(QIODevice::ReadOnly) && stamp.readAll() == stampFor(office) &&
           QFile::exists(registryPath(m_folder));
}

// Removes the whole folder when it exists and recreates it owner-only; false when either step
// fails.
bool OfficeProfile::clear() const {
    QDir folder(m_folder);
    return (!folder.exists() || folder.removeRecursively()) && makePrivateFolder(m_folder);
}

// A missing or unparsable registry means the first start did not get far enough. An error set by
// loadXmlPart is kept; only when none was set is a general reason given.
bool OfficeProfile::seed(const OfficeInstallation& office, QString* error) const {
    pugi::xml_document registry;
    QFile file(registryPath(m_folder));
    if (!file.open(QIODevice::ReadOnly) || !loadXmlPart(registry, file.readAll(), error)) {
        if (error && error->isEmpty())
            *error = QStringLiteral("The office did not create its profile.");
        return false;
    }
    pugi::xml_node items = registry.document_element();
    // Without the version the office repeats its first-start work on every run.
    if (!office.version.isEmpty())
        addRegistryItem(items, "/org.openoffice.Setup/Product", "ooSetupLastVersion",
                        office.version);
    addRegistryItem(items, "/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay",
                    QStringLiteral("false"));
    addRegistryItem(items, "/org.openoffice.Office.Common/Save/Document", "WarnAlienFormat",
                    QStringLiteral("false"));
    // The stamp is written last, so a failed registry or module write leaves the profile unseeded
    // and it is rebuilt on the next run.
    return writeFile(registryPath(m_folder), saveXmlPart(registry), error) &&
           installStatisticsModule(error) &&
           writeFile(m_folder + u'/' + StampName, stampFor(office), error);
}

// True only when the module equals moduleDocument() byte for byte, so an older macro counts as
// missing.
bool OfficeProfile::hasStatisticsModule() const {
    QFile module(modulePath(m_folder));
    return module.open(QIODevice::ReadOnly) && module.readAll() == moduleDocument();
}

bool OfficeProfile::installStatisticsModule(QString* error) const {
    return writeFile(modulePath(m_folder), moduleDocument(), error);
}

// Inside the application's cache location; profiles and the scratch run folders are created under
// it.
QString defaultOfficeWorkFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/office");
}

// mkpath also succeeds when the folder exists; permissions are set every time, so an existing
// folder is narrowed to its owner too.
bool makePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

} // namespace pv
