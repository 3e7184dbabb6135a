/*
 * Sends the jobs of one upload command to the server, one job at a time. The constructor reads the
 * Headers and Documents folders once and indexes the server list rows by job identity. uploadJob
 * then gathers the job's files and stops the job if any name is unsafe for an FTP command. It
 * checks whether the voice file is already on the server, first through that index and then
 * through a folder name listing that is fetched once per folder and kept in m_serverNames. It
 * uploads the header, the documents and, when it is missing, the voice file. Rows appended to the
 * server list during the run are added to the index, so later jobs in the same run find them.
 */
#include "core/transfer/upload_job.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/jobs/job_row_texts.h"
#include "core/jobs/local_paths.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/settings/profile_value.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/download_store.h"
#include "core/transfer/upload_routines.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFileInfo>

namespace pv {

namespace {

const QString UploadTitle = QStringLiteral("Upload Files");
const QString UploadFailed = QStringLiteral("*** Error:  Upload Failed - ");
const QString HeaderPrefix = QStringLiteral("_?");
const QString DocumentPrefix = QStringLiteral("??");
const QChar Quote = u'"';

// Replaces the first character, so withLetter("AB", u'Q') gives "QB"; an empty name stays empty
// and gains no letter.
QString withLetter(const QString& name, QChar letter) {
    return name.isEmpty() ? name : letter + name.mid(1);
}

// A local name that could change what an FTP command does (a line break would start another
// command; a leading "-" reads as an option on some servers).
bool safeForFtp(const QString& name) {
    return isPlainFileName(name) && !name.startsWith(u'-');
}

// A name as it can stand in a log line: control characters written as \xNN.
QString printable(const QString& name) {
    QString text;
    // Characters below 0x20 and DEL become \x and two lowercase hex digits, so a line feed is
    // logged as \x0a and cannot split the log line.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

// The job's documents never include voice files, whatever their name.
bool isVoiceLike(const QString& name, const Settings& settings) {
    // The name's extension is compared with the built-in voice extensions and with the extensions
    // in AddlExt1 and AddlExt2.
    return inExtensionList(fileExtension(name),
                           builtInVoiceExtensions() + settings.AddlExt1 + settings.AddlExt2);
}

QChar uploadedLetter(const QString& jobName) {
    const QChar letter = jobName.isEmpty() ? QChar() : jobName.at(0);
    // A name starting with M or Q takes Q after upload; any other name, including an empty one,
    // takes U.
    return letter == u'M' || letter == u'Q' ? u'Q' : u'U';
}

} // namespace

UploadRun::UploadRun(ConnectionContext& context) : m_context(context) {
    const QDir data(context.dataFolder);
    // canonicalFilePath resolves links and is empty when the data folder does not exist; the same
    // root is passed to both folder reads.
    const QString root = QFileInfo(context.dataFolder).canonicalFilePath();
    m_headers = JobFileFolder::read(data.filePath(QStringLiteral("Headers")), root);
    m_documents = JobFileFolder::read(data.filePath(QStringLiteral("Documents")), root);
    // Several server rows can share one identity, so each identity maps to all of its row numbers
    // in serverList.
    for (int row = 0; row < context.serverList.count(); ++row)
        m_serverRows[jobIdentity(context.serverList.caption(row))].push_back(row);
}

// The files are matched by the key JobFilePattern builds from the job name and the Host setting.
// The header is the first match and the documents leave out voice files. The unsafe list holds the
// unsafe matches reported by JobFileFolder, plus the job name, header or documents that fail
// safeForFtp.
UploadRun::JobFiles UploadRun::filesOf(const QString& jobName) const {
    const Settings& settings = m_context.settings;
    const QString key = JobFilePattern(jobName, settings.Host);
    const QString anyExtension = QStringLiteral(".*");
    JobFiles files;
    // value(0) gives an empty string when no header matches, and uploadJob then skips the header
    // upload.
    files.header = m_headers.jobFiles(HeaderPrefix, key, QStringLiteral(".hdr")).value(0);
    for (const QString& name : m_documents.jobFiles(DocumentPrefix, key, anyExtension))
        if (!isVoiceLike(name, settings))
            files.documents << name;
    files.unsafe = m_headers.unsafeJobFiles(HeaderPrefix, key, QStringLiteral(".hdr")) +
                   m_documents.unsafeJobFiles(DocumentPrefix, key, anyExtension);
    // Empty names are skipped, so a job with no header is not flagged for its empty header slot.
    for (const QString& name : QStringList{jobName, files.header} + files.documents)
        if (!name.isEmpty() && !safeForFtp(name))
            files.unsafe << name;
    return files;
}

bool UploadRun::voiceListed(const QString& jobName) const {
    // The identity index only narrows the search to candidate rows; each candidate is still
    // confirmed with SameJob against the Host setting.
    for (const int row : m_serverRows.value(jobIdentity(jobName)))
        if (SameJob(jobName, m_context.serverList.caption(row), m_context.settings.Host))
            return true;
    return false;
}

// Lists each folder at most once per run. The result of FtpListNames is stored whatever it
// returned, so an empty listing is also kept and the folder is not listed again.
const QStringList& UploadRun::serverNames(const QString& folder) {
    auto it = m_serverNames.find(folder);
    if (it == m_serverNames.end()) {
        QStringList names;
        m_context.facade.FtpListNames(folder, names);
        it = m_serverNames.insert(folder, names);
    }
    return *it;
}

// The server list is thinned by the listing's filters, so a job it lacks may still be on the
// server: uploading its voice file again would make a second job of it.
bool UploadRun::voiceFoundByName(const QString& folder, const QString& typeText,
                                 const QString& jobName) {
    for (const QString& name : serverNames(folder)) {
        // Only names that pass safeForFtp, are voice files by isServerVoiceFile and match the job
        // by SameJob count; the first such name ends the search.
        if (!safeForFtp(name) || !isServerVoiceFile(name, m_context.settings) ||
            !SameJob(jobName, name, m_context.settings.Host))
            continue;
        m_context.log(QStringLiteral("Voice file already on the server, not uploaded again: ") +
                      folder + u'\\' + name);
        // Its row lets the closing synchronisation give the server file the job's new status.
        UserNames names(m_context.permissions.list);
        JobRow row;
        row.texts = jobRowTexts(name, typeText, names, 0, 0.0, QDateTime());
        // The listing gives only a name, so size, length and date are left blank.
        row.texts[ColSize].clear();
        row.texts[ColLength].clear();
        row.texts[ColDateModified].clear();
        row.smallImage = StatusImage(name.left(2));
        // The new row is indexed, so a later job of the same run finds it through voiceListed
        // without listing the folder again.
        m_serverRows[jobIdentity(name)].push_back(m_context.serverList.appendRow(std::move(row)));
        return true;
    }
    return false;
}

bool UploadRun::folderMayTakeVoice(const QString& folder, const QString& jobName) {
    const Settings& settings = m_context.settings;
    const int jobType = leadingDigitsValue(mid(folder, 5, 2));
    // The folder's number is padded to two digits, so 7 is looked up as " 07" in connectedFolders.
    const QString twoDigits = QStringLiteral("%1").arg(jobType, 2, 10, QLatin1Char('0'));
    // The folder may take the voice file when that number appears in connectedFolders or equals
    // the leading number of UserType.
    if (m_context.connectedFolders.contains(u' ' + twoDigits) ||
        jobType == leadingDigitsValue(settings.UserType))
        return true;
    const QString start = QStringLiteral("File ") + Quote + jobName + Quote +
                          QStringLiteral(" was downloaded into folder ") + Quote + folder + Quote;
    UserInterface& ui = m_context.ui;
    // A UserType containing a comma or dash lets the user confirm the upload: No is the default
    // and only Yes allows it. Otherwise the user is only told to connect, and false is returned.
    if (settings.UserType.contains(u',') || settings.UserType.contains(u'-')) {
        return ui.showMessage(UploadTitle,
                              start +
                                  QStringLiteral(".  A matching voice file was not found in the "
                                                 "FTP folders to which you are connected.  Do "
                                                 "you wish to upload this voice file and "
                                                 "attachments to folder ") +
                                  Quote + folder + Quote + QStringLiteral(" on the FTP site?"),
                              MessageIcon::Warning, Yes | No, No) == Yes;
    }
    ui.showMessage(UploadTitle,
                   start +
                       QStringLiteral(".  You are not connected to this folder on the FTP site.  "
                                      "You must connect to ") +
                       Quote + folder + Quote +
                       QStringLiteral(" on the FTP site in order to upload this file."),
                   MessageIcon::Warning);
    return false;
}

// Works in this order: find the local type folder, check the file names, decide whether the voice
// is on the server, upload the header, then the documents, then the missing voice, and finally
// change the local status. Any failure logs and returns Failed with the status unchanged; a
// refusal from folderMayTakeVoice returns EndCommand.
JobUploadResult UploadRun::uploadJob(int localRow, TransferCount count) {
    ConnectionContext& context = m_context;
    const Settings& settings = context.settings;
    const QString jobName = context.localStore.localList.caption(localRow);
    const QString typeText = context.localStore.localList.text(localRow, ColType);
    // The lowercased Type text names the server folder and, through localTypeFolder, the local
    // one.
    const QString folder = typeText.toLower();
    const QString localFolder = localTypeFolder(context.dataFolder, folder);
    const auto failed = [&](const QString& line) {
        context.log(line);
        return JobUploadResult::Failed;
    };

    if (localFolder.isEmpty()) {
        context.log(QStringLiteral("Upload skipped: ") + printable(jobName) +
                    QStringLiteral(" is in no job-type folder (Type ") + Quote +
                    printable(typeText) + Quote + u')');
        return failed(UploadFailed + printable(jobName));
    }
    const JobFiles files = filesOf(jobName);
    // A single unsafe name stops the whole job before anything is sent, and each such name is
    // logged with its control characters escaped.
    if (!files.unsafe.isEmpty()) {
        for (const QString& name : files.unsafe)
            context.log(QStringLiteral("Upload skipped: the local file name ") + Quote +
                        printable(name) + Quote +
                        QStringLiteral(" cannot be sent to the FTP server"));
        return failed(UploadFailed + printable(jobName));
    }

    // voiceFoundByName runs only when the indexed rows have no match, so a folder listing is
    // fetched only for jobs the server list lacks.
    const bool voiceOnServer = voiceListed(jobName) || voiceFoundByName(folder, typeText, jobName);
    if (!voiceOnServer && !folderMayTakeVoice(folder, jobName))
        return JobUploadResult::EndCommand;

    const QDir data(context.dataFolder);
    bool attachmentsUp = false;
    const auto uploadAttachment = [&](const QString& localPath, const QString& name) {
        // With EncryptFiles an attachment gets a trailing "_", so "x.hdr" goes up as "x.hdr_". A
        // successful upload sets attachmentsUp, which later decides both the voice name and the
        // status change.
        const QString uploadName = settings.EncryptFiles ? name + u'_' : name;
        if (!UploadLocalFile(context, localPath, folder + u'/' + uploadName, count))
            return false;
        AfterAttachmentUpload(context, localRow, uploadName);
        attachmentsUp = true;
        return true;
    };
    // The header goes first, and a header failure ends the job before any document is sent.
    if (!files.header.isEmpty() &&
        !uploadAttachment(data.filePath(QStringLiteral("Headers/") + files.header), files.header))
        return failed(UploadFailed + QStringLiteral("Headers\\") + files.header);
    for (const QString& document : files.documents) {
        const QString path = data.filePath(QStringLiteral("Documents/") + document);
        // A sound note that an earlier document of this job has just made obsolete is gone.
        if (document.contains(QStringLiteral("_wav.txt")) && !QFileInfo::exists(path))
            continue;
        // A failed document ends the job; what has already been sent stays on the server, and the
        // local status is not changed.
        if (!uploadAttachment(path, document))
            return failed(UploadFailed + jobName);
        // Only successful uploads are counted, so skipped sound notes are not.
        ++m_documentsUploaded;
    }

    const QChar newLetter = uploadedLetter(jobName);
    if (!voiceOnServer) {
        // The voice goes up under the status the job is about to take.
        const QString serverName = attachmentsUp ? withLetter(jobName, newLetter) : jobName;
        const QString uploadName =
            settings.EncryptFiles ? twinFileName(serverName, settings) : serverName;
        if (!UploadLocalFile(context, QDir(localFolder).filePath(jobName),
                             folder + u'/' + uploadName, count))
            return failed(UploadFailed + jobName);
        AddUploadedVoice(context, localRow, uploadName);
        // AddUploadedVoice has just appended the voice's row, so the last row is indexed for later
        // jobs of the run.
        m_serverRows[jobIdentity(uploadName)].push_back(context.serverList.count() - 1);
    }
    // Only now that every file is up may the job say so.
    if (attachmentsUp)
        ChangeLocalStatus(context.localStore, newLetter, localRow, false, QString());
    return JobUploadResult::Uploaded;
}

} // namespace pv
