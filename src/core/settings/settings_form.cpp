/*
 * Converts between the in-memory Settings and the text and tick fields of the settings dialog.
 * settingsFormFields fills the fields for display. applySettingsForm checks them in a fixed order:
 * transcription ID, job type, required integers, extensions, then ranged integers. It stops at the
 * first refusal and names the field to correct. All changes go into a copy of the current settings
 * that is returned only when every check passes, so a refusal leaves the caller's settings
 * untouched. The integer ranges come from the key table through settingRange, so the dialog
 * refuses exactly what reading would replace.
 */
#include "core/settings/settings_form.h"

#include "core/settings/profile_value.h"
#include "core/settings/setting_keys.h"

#include <QCoreApplication>
#include <QStringList>
#include <optional>

namespace pv {

namespace {

QString tr(const char* text) {
    // The context string groups these messages under one translation context.
    return QCoreApplication::translate("pv::SettingsForm", text);
}

constexpr qsizetype transIdWidth = 5;

// Only ASCII 0-9 count. Empty text passes here, but checkedTransId rejects it by length.
bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The ID goes into file names and FTP commands, so only digits pass; a 4-digit ID is kept with
// the trailing blank that makes every ID five characters wide.
std::optional<QString> checkedTransId(QString text) {
    // Only trailing blanks are dropped: "1234   " becomes "1234", but " 1234" keeps its blank and
    // fails the digit test.
    while (text.endsWith(u' '))
        text.chop(1);
    if (text.size() < 4 || text.size() > transIdWidth || !allDigits(text))
        return std::nullopt;
    // "1234" becomes "1234 " and "12345" stays as it is. "123" and "12a45" were already refused.
    return text.leftJustified(transIdWidth, u' ');
}

bool validUserType(const QString& trimmed) {
    // Text must begin with a digit and the value of its leading digits must be within 1..99, so
    // "0" and "100" are refused.
    if (trimmed.isEmpty() || !trimmed.front().isDigit())
        return false;
    const int first = leadingDigitsValue(trimmed);
    return first >= 1 && first <= 99;
}

// A dot and one plain word: a blank, a second dot or a separator would break the extension
// test, and a final "_" is the mark of an encrypted twin.
bool validExtension(const QString& extension) {
    // An empty field means no additional extension and is accepted.
    if (extension.isEmpty())
        return true;
    // ".mp3" passes. "." is too short, "mp3" lacks its dot, and ".wma_" ends with the encrypted
    // mark.
    if (extension.size() < 2 || extension.front() != u'.' || extension.endsWith(u'_'))
        return false;
    for (QChar c : extension.mid(1))
        if (c.isSpace() || c.unicode() < 0x20 || c == u'.' || c == u'/' || c == u'\\')
            return false;
    return true;
}

QString twoDigits(int value) {
    // The value is zero-padded to two digits, so location 5 shows as "05".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

SettingsFormRefusal notAnInteger(const QString& text, const char* field) {
    return {tr("'%1' is not a valid integer value.").arg(text), QLatin1String(field)};
}

} // namespace

SettingsFormFields settingsFormFields(const Settings& s, const QString& archiveFolderShown) {
    SettingsFormFields f;
    f.host = s.Host;
    f.webUser = s.WebUser;
    f.webPass = s.WebPass;
    f.initDir = s.InitDir;
    f.userType = s.UserType;
    f.transId = s.TransID;
    f.ftpPort = QString::number(s.FTPPort);
    f.location = twoDigits(s.Location);
    f.encryptFiles = s.EncryptFiles;
    f.encryptPassword = s.EncryptPassword;
    f.passive = s.PassiveMode;
    f.locFilter = s.LocFilter;
    f.hideComp = s.HideComp;
    f.enableSsl = !s.WinInet;
    f.filterDays = QString::number(s.FilterDays);
    f.wavSize = QString::number(s.WavSize);
    f.dssSize = QString::number(s.DssSize);
    f.mp3Size = QString::number(s.Mp3Size);
    f.voxSize = QString::number(s.VoxSize);
    f.purgeDays = QString::number(s.PurgeDays);
    f.timeZone = QString::number(s.TimeZone);
    f.addlExt1 = s.AddlExt1;
    f.addlExt2 = s.AddlExt2;
    // A negative visit date is shown as an empty field; applySettingsForm turns an empty field
    // back into -1.
    f.defaultVisitDate = s.DefaultVisitDate < 0 ? QString() : QString::number(s.DefaultVisitDate);
    f.miscField1 = s.MiscField1;
    f.miscField2 = s.MiscField2;
    f.transInitials = s.TransInitials;
    f.markQA = s.MarkQA;
    f.createNewDoc = s.CreateNewDoc;
    f.doArchive = s.DoArchive;
    f.archiveDir = archiveFolderShown;
    f.archiveDays = QString::number(s.ArchiveDays);
    return f;
}

// No trimming is done: "MP3" becomes ".mp3" and ".WMA" becomes ".wma". Empty text stays empty.
QString normalisedExtension(const QString& text) {
    if (text.isEmpty())
        return text;
    const QString lower = text.toLower();
    return lower.startsWith(u'.') ? lower : u'.' + lower;
}

std::variant<Settings, SettingsFormRefusal> applySettingsForm(const SettingsFormFields& f,
                                                              const Settings& current) {
    const std::optional<QString> transId = checkedTransId(f.transId);
    if (!transId)
        return SettingsFormRefusal{tr("Transcription ID must be 4 or 5 numeric digits."),
                                   QStringLiteral("edtTransID")};
    const QString userType = f.userType.trimmed();
    if (!validUserType(userType))
        return SettingsFormRefusal{tr("User's Job Type is invalid.  Please enter a valid integer."),
                                   QStringLiteral("edtUserType")};

    struct Required {
        const QString& text;
        int Settings::*field;
        const char* name;
    };
    // Every write below goes into this copy, so returning a refusal at any later step discards
    // them.
    Settings s = current;
    for (const Required& required : {Required{f.wavSize, &Settings::WavSize, "edtWavSize"},
                                     Required{f.dssSize, &Settings::DssSize, "edtDssSize"},
                                     Required{f.mp3Size, &Settings::Mp3Size, "edtMp3Size"},
                                     Required{f.voxSize, &Settings::VoxSize, "edtVoxSize"},
                                     Required{f.purgeDays, &Settings::PurgeDays, "edtPurgeDays"}}) {
        // These five fields must parse as integers. They have no range and no fallback, so the
        // text is refused outright when it does not parse.
        const std::optional<int> value = parseProfileInt(required.text);
        if (!value)
            return notAnInteger(required.text, required.name);
        s.*required.field = *value;
    }
    const QString ext1 = normalisedExtension(f.addlExt1);
    const QString ext2 = normalisedExtension(f.addlExt2);
    // Both fields are checked after normalising, so the message shows the extension as it would be
    // kept.
    for (const auto& [extension, field] : {std::pair{ext1, "edtAddlExt1"}, {ext2, "edtAddlExt2"}})
        if (!validExtension(extension))
            return SettingsFormRefusal{
                tr("\"%1\" cannot be used as a sound file extension.  Enter a dot and the "
                   "extension, without blanks, further dots, slashes or a final \"_\".")
                    .arg(extension),
                QLatin1String(field)};

    // The ranges reading applies: a value outside one would be replaced at the next start.
    struct Ranged {
        const QString& text;
        int Settings::*field;
        const char* name;
        QString what;
    };
    for (const Ranged& ranged :
         {Ranged{f.ftpPort, &Settings::FTPPort, "edtFtpPort", tr("The FTP port")},
          Ranged{f.timeZone, &Settings::TimeZone, "edtTimeZone",
                 tr("The server timezone offset (hours)")},
          Ranged{f.archiveDays, &Settings::ArchiveDays, "edtArchiveDays",
                 tr("The number of days after which files are archived")}}) {
        // The table gives each of these three fields a clamp, so dereferencing is sound. Adding a
        // field here that has no clamp in the table would break it.
        const IntClamp range = *settingRange(ranged.field);
        // Text that is no number gives the value reading would give it.
        const int value = parseProfileInt(ranged.text).value_or(range.outside);
        if (value < range.min || value > range.max)
            return SettingsFormRefusal{tr("%1 must be from %2 to %3; %4 is outside that range.")
                                           .arg(ranged.what)
                                           .arg(range.min)
                                           .arg(range.max)
                                           .arg(value),
                                       QLatin1String(ranged.name)};
        s.*ranged.field = value;
    }

    s.Host = f.host;
    s.WebUser = f.webUser;
    s.WebPass = f.webPass;
    s.InitDir = f.initDir;
    s.UserType = userType;
    s.TransID = *transId;
    // Location and FilterDays use the value of their leading digits and are never refused.
    s.Location = leadingDigitsValue(f.location);
    s.EncryptFiles = f.encryptFiles;
    s.EncryptPassword = f.encryptPassword;
    s.PassiveMode = f.passive;
    s.LocFilter = f.locFilter;
    s.HideComp = f.hideComp;
    s.WinInet = !f.enableSsl;
    s.FilterDays = leadingDigitsValue(f.filterDays);
    s.AddlExt1 = ext1;
    s.AddlExt2 = ext2;
    const QString visitDate = f.defaultVisitDate.trimmed();
    // A blank visit date is stored as -1, which settingsFormFields shows as empty again.
    s.DefaultVisitDate = visitDate.isEmpty() ? -1 : leadingDigitsValue(visitDate);
    s.MiscField1 = f.miscField1;
    s.MiscField2 = f.miscField2;
    s.TransInitials = f.transInitials;
    s.MarkQA = f.markQA;
    s.CreateNewDoc = f.createNewDoc;
    s.DoArchive = f.doArchive;
    s.ArchiveDir = f.archiveDir;
    return s;
}

// The list is matched case-sensitively. "B" with ["A","B"] gives "B", "C" gives "A", and any name
// with an empty list gives empty.
QString listedOrFirst(const QString& name, const QStringList& list) {
    if (list.contains(name))
        return name;
    return list.isEmpty() ? QString() : list.first();
}

QString listedOrNone(const QString& name, const QStringList& list) {
    return list.contains(name) ? name : QString();
}

} // namespace pv
