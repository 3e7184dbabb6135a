/*
 * Sorts each entry of a server folder listing, delivered by either FTP engine's handler, into one
 * outcome: skipped, offered as a template, added to the attachment list, or collected as a
 * server-list row. Both handlers first pass over dot entries and names that are not plain file
 * names, then need a readable date. The two engines differ in order: FTPS checks the templates
 * folder before the age filter, while WinInet applies the age filter first and keeps entries whose
 * names start with N or S however old. Rows, the folder's clock reading and the user names are
 * held per folder until listingEnded() hands the rows over, resets that state and returns any stop
 * reason.
 */
#include "core/jobs/remote_listing.h"

#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/jobs/listing_date.h"
#include "core/jobs/local_paths.h"
#include "core/settings/profile_value.h"
#include "core/ui/user_interface.h"

#include <utility>

namespace pv {

namespace {

const QString TemplatesFolder = QStringLiteral("templates");
constexpr int ProgressEvery = 100;
constexpr qint64 BytesPerKilobyte = 1024;

bool isDotEntry(const QString& name) {
    return name == u'.' || name == QLatin1String("..");
}

// "type3" -> 3: characters 5-6 of the folder name.
int jobTypeOfFolder(const QString& folder) {
    return leadingDigitsValue(mid(folder, 5, 2));
}

QChar statusLetter(const QString& name) {
    return name.isEmpty() ? QChar() : name.at(0);
}

// A name as it can stand in a log line: control characters written as \xNN.
QString printableName(const QString& name) {
    // Each character of category Other_Control becomes a two-digit hex escape; a tab (U+0009), for
    // example, is written as \x09.
    QString text;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

} // namespace

RemoteListing::RemoteListing(const Settings& settings, const QStringList& permissionList,
                             ListingTargets targets, UserInterface& ui,
                             std::function<void(const QString&)> writeLog)
    : m_settings(settings), m_permissionList(permissionList), m_targets(targets), m_ui(ui),
      m_writeLog(std::move(writeLog)) {}

bool RemoteListing::ipsFTPS1DirList(const QString& folder, const FtpListEntry& entry) {
    if (!isTakenName(entry.name))
        return true;
    // The name must match exactly here; the WinInet handler lowercases the folder before
    // comparing.
    if (folder == TemplatesFolder) {
        offerTemplate(entry.name);
        return true;
    }
    // The parse is given the folder's cached "now". An unreadable date ends the whole folder, and
    // listingEnded() reports the stored reason.
    const QDateTime listed = parseListingDate(entry.dateText, folderNow());
    if (!listed.isValid())
        return stop(unreadableDateReason(entry.dateText));
    // Both the age test and the row see the date after the TimeZone setting has been applied.
    const QDateTime date = shiftedByTimeZone(listed, m_settings.TimeZone);
    if (tooOld(date))
        return true;
    place(folder, entry.name, entry.size, date, Engine::Ftps);
    return true;
}

bool RemoteListing::WinInetFileFound(const QString& folder, const FtpFileEntry& entry) {
    if (!isTakenName(entry.name))
        return true;
    if (!entry.lastWrite.isValid())
        return stop(QStringLiteral("no date for ") + printableName(entry.name));
    const QDateTime date = shiftedByTimeZone(entry.lastWrite.toUTC(), m_settings.TimeZone);
    const QChar letter = statusLetter(entry.name);
    // Names starting with N or S are kept at any age. Because this test comes before the templates
    // check, an old template with another letter is never offered.
    if (tooOld(date) && letter != u'N' && letter != u'S')
        return true;
    if (folder.toLower() == TemplatesFolder) {
        offerTemplate(entry.name);
        return true;
    }
    place(folder, entry.name, entry.size, date, Engine::WinInet);
    return true;
}

QString RemoteListing::listingEnded(const QString&) {
    // All of the folder's rows are added in one call. The vector is cleared afterwards so that the
    // next folder starts empty.
    m_targets.serverList.appendRows(std::move(m_folderRows));
    m_folderRows.clear();
    // Resetting these makes the next folder take a fresh clock reading and rebuild its user names
    // from the permission list.
    m_folderNow.reset();
    m_userNames.reset();
    // Hands back the reason and leaves it empty, so a stop does not carry over to the next folder.
    return std::exchange(m_stopReason, QString());
}

// "." and ".." are passed over quietly; a name that could not safely become a local file name
// is passed over with a log line.
bool RemoteListing::isTakenName(const QString& name) {
    if (isDotEntry(name))
        return false;
    if (isPlainFileName(name))
        return true;
    // The log callback may be empty, so it is checked before the call.
    if (m_writeLog)
        m_writeLog(QStringLiteral("Skipped server file with an unsafe name: \"") +
                   printableName(name) + u'"');
    return false;
}

void RemoteListing::offerTemplate(const QString& name) {
    if (isDocument(name, m_settings))
        m_targets.templateImports.append(name);
}

// Read once per folder, so every entry of one listing is compared against the same moment.
const QDateTime& RemoteListing::folderNow() {
    if (!m_folderNow)
        m_folderNow = wallClock(now());
    return *m_folderNow;
}

bool RemoteListing::tooOld(const QDateTime& date) {
    // The comparison is strict. With FilterDays 7, a date exactly seven days before folderNow() is
    // kept, and anything earlier is too old.
    return date < folderNow().addDays(-m_settings.FilterDays);
}

bool RemoteListing::passesFilters(const QString& name) const {
    // With no code to compare, the user filter lets nothing through.
    if (m_settings.DoFilter &&
        (m_settings.TransID.isEmpty() || mid(name, 12, 5) != m_settings.TransID))
        return false;
    // The leading digits of the two characters at index 22 must equal the configured Location.
    if (m_settings.LocFilter && leadingDigitsValue(mid(name, 22, 2)) != m_settings.Location)
        return false;
    const QChar letter = statusLetter(name);
    // The extension test is a substring match, so ".docx" also exempts a U, C or E name from
    // HideComp.
    if (m_settings.HideComp && !fileExtension(name).contains(QLatin1String(".doc")) &&
        (letter == u'U' || letter == u'C' || letter == u'E'))
        return false;
    return true;
}

void RemoteListing::place(const QString& folder, const QString& name, qint64 size,
                          const QDateTime& date, Engine engine) {
    // The filters run before the voice-file split, so a filtered name reaches neither the
    // attachments nor the rows.
    if (!passesFilters(name))
        return;
    if (!isServerVoiceFile(name, m_settings)) {
        // Anything that is not a server voice file is recorded as an attachment, tagged with the
        // job type read from its folder name.
        m_targets.attachments.append(AttachListItem{name, jobTypeOfFolder(folder)});
        return;
    }
    m_folderRows.push_back(serverRow(folder, name, size, date));
    // Only the WinInet engine reports progress.
    if (engine == Engine::WinInet)
        reportProgress(folder);
}

JobRow RemoteListing::serverRow(const QString& folder, const QString& name, qint64 size,
                                const QDateTime& date) {
    // User names are built on the folder's first row and reused until listingEnded() resets them.
    if (!m_userNames)
        m_userNames.emplace(m_permissionList);
    // Minutes come from the byte size and a kilobytes-per-minute rate chosen by the file's
    // extension.
    const double minutes =
        dictationMinutes(size, sizeRateKbPerMinute(fileExtension(name), m_settings));
    JobRow row;
    // The size is in whole kilobytes by integer division, so 2047 bytes shows as 1.
    row.texts = jobRowTexts(name, folder, *m_userNames, size / BytesPerKilobyte, minutes, date);
    // The status image is chosen by the first two characters of the name.
    row.smallImage = StatusImage(name.left(2));
    return row;
}

void RemoteListing::reportProgress(const QString& folder) {
    // With no busy window or no counter the entry is not counted at all, and the counter is not
    // called.
    if (!m_ui.isBusyVisible() || !countListedEntry)
        return;
    const int count = countListedEntry();
    // The busy line is replaced only on every hundredth count: 100, 200, and so on.
    if (count % ProgressEvery == 0)
        m_ui.replaceLastBusyLine(QStringLiteral("Please wait.  Loading folder ") + folder +
                                 QStringLiteral(", file ") + QString::number(count));
}

// Returns false so that a handler can end the listing with a single return statement.
bool RemoteListing::stop(const QString& reason) {
    m_stopReason = reason;
    return false;
}

} // namespace pv
