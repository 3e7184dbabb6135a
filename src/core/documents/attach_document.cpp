/*
 * Attaches outside files to a local job by copying them into the data folder's Documents folder,
 * under a name made from the job's name. Two menu commands, pmnuAttachFileClick and mnuAddClick,
 * take one file from the open dialog, and FormDropFiles imports a list of dropped URLs. All three
 * refuse jobs whose name starts with 'E', refuse sound files and targets open in an office editor,
 * and ask before overwriting. copyAttachment writes a temporary file, syncs it and renames it into
 * place. Only pmnuAttachFileClick changes the job's status after attaching.
 */
#include "core/documents/attach_document.h"

#include "core/documents/document_naming.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_store.h"
#include "core/jobs/office_lock.h"
#include "core/settings/private_files.h"
#include "core/settings/settings.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace pv {

// Falls back to the user's Documents folder, then to the home folder, when the remembered folder
// is gone.
QString attachDialogFolder(const QString& documentDir) {
    if (QFileInfo(documentDir).isDir())
        return documentDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

namespace {

// TranscriptionistStart is the 1-based position of the user's code in a job name.
constexpr int TranscriptionistStart = 17;
constexpr int CodeLength = 5;
constexpr qsizetype DocumentDirLength = 98; // what the settings file keeps of the folder
// Read and written 1 MiB at a time, so large files are not held in memory whole.
constexpr qint64 CopyChunk = 1 << 20;
// Voice files the main window's command refuses whatever the settings say.
const QString FixedSoundExtensions = QStringLiteral(".wav.vox.dss.ds2.mp3.msv.dvf.m4a.mp4.mpg.wma");
const QString AttachTitle = QStringLiteral("Attach File");

// State letter, the user's code and a blank in place of the STAT marker.
QString withAttachmentMarks(QString name, const Settings& settings) {
    if (name.isEmpty())
        return name;
    name[0] = settings.MarkQA ? u'P' : u'U';
    if (name.size() > 1)
        name[1] = u' ';
    if (name.size() >= TranscriptionistStart + CodeLength - 1)
        name.replace(TranscriptionistStart - 1, CodeLength,
                     settings.TransID.leftJustified(CodeLength, u' ', true));
    return name;
}

QString documentsFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("Documents"));
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A file that does not exist has an empty canonical path, so it never counts as the same file.
bool sameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

bool isSignedJob(const AttachmentJob& job) {
    return job.jobName.startsWith(u'E');
}

void refuseSignedJob(AttachmentJob& job) {
    job.store.ui.showMessage(ShortProductName,
                             QStringLiteral("This file has been electronically signed.  New "
                                            "documents cannot be attached."),
                             MessageIcon::Warning);
}

// The open dialog in DocumentDir; the chosen file's folder becomes DocumentDir unless the
// settings file could not keep it whole.
std::optional<QString> chooseExternalFile(AttachmentJob& job, const QString& title) {
    // After the dialog, the current folder is set back to the data folder whatever the user chose.
    const std::optional<QString> chosen =
        job.store.ui.chooseFileToOpen(title, attachDialogFolder(job.settings.DocumentDir));
    QDir::setCurrent(job.store.dataFolder);
    if (!chosen || chosen->isEmpty() || !QFileInfo(*chosen).isFile())
        return std::nullopt;
    const QString folder = QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath());
    // A folder longer than DocumentDirLength leaves the previous DocumentDir in place.
    if (folder.size() <= DocumentDirLength)
        job.settings.DocumentDir = folder;
    return QFileInfo(*chosen).absoluteFilePath();
}

bool refusedAsSound(AttachmentJob& job, const QString& source, const QString& soundExtensions) {
    const QString extension = fileExtension(QFileInfo(source).fileName());
    if (!inExtensionList(extension, soundExtensions))
        return false;
    job.store.ui.showMessage(
        QStringLiteral("Error Attaching File"),
        QStringLiteral("Cannot attach a file with a %1 extension.").arg(extension),
        MessageIcon::Error);
    return true;
}

// True only when an attachment exists and the user does not answer Yes; Yes is the default button.
bool declinedAdditional(AttachmentJob& job, const QString& source) {
    const QString existing = FirstJobAttachment(job.store.dataFolder, job.settings, job.jobName);
    if (existing.isEmpty())
        return false;
    const QString question =
        QStringLiteral("File already has attachment \"%1\".\nDo you wish to add an additional "
                       "attachment with \"%2\"?")
            .arg(existing, QFileInfo(source).fileName());
    return job.store.ui.showMessage(AttachTitle, question, MessageIcon::Question, Yes | No, Yes) !=
           Yes;
}

// A copy over a document open for editing would be written back by the editor's next save.
bool refusedAsOpen(UserInterface& ui, const QString& target) {
    if (!isOpenInOffice(target))
        return false;
    ui.showMessage(ShortProductName, documentInUseText(target), MessageIcon::Information);
    return true;
}

// Copies a chosen file for one of the two commands; true when the job now holds it.
bool attachChosenFile(AttachmentJob& job, const QString& source) {
    const QString target =
        QDir(documentsFolder(job.store.dataFolder))
            .filePath(attachedCommandName(job.jobName, QFileInfo(source).fileName(), job.settings));
    // Choosing the job's own attached copy counts as attached, with nothing copied.
    if (sameFile(source, target))
        return true;
    // Checked before the overwrite question, so an open document is never offered for overwriting.
    if (refusedAsOpen(job.store.ui, target))
        return false;
    if (QFileInfo::exists(target)) {
        const QString question =
            QStringLiteral("File %1 already exists.  Do you wish to overwrite this file?")
                .arg(shown(target));
        // Here No is the default button, unlike the drop path.
        if (job.store.ui.showMessage(AttachTitle, question, MessageIcon::Warning, Yes | No, No) !=
            Yes)
            return false;
    }
    if (copyAttachment(source, target))
        return true;
    job.store.ui.showMessage(ShortProductName, QStringLiteral("Failed to attach file."),
                             MessageIcon::Information);
    return false;
}

// Stop ends the whole drop, so the rest of the list is not looked at.
enum class DropStep { Imported, Skipped, Stop };

// File names on this system are UTF-8 text; a name that is not cannot even be opened.
bool hasUtf8Path(const QUrl& url) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded =
        utf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    return !utf8.hasError() && !decoded.isEmpty();
}

constexpr int LongestFileNameBytes = 255;

// Why a dropped file's copy was not made, as far as can be told afterwards.
QString whyNotCopied(const QString& source, const QString& target) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(input.errorString());
    // Counted in encoded bytes, not characters: a name of 128 two-byte characters is 256 bytes and
    // is refused.
    if (QFile::encodeName(QFileInfo(target).fileName()).size() > LongestFileNameBytes)
        return QStringLiteral("the name of its copy, \"%1\", would be longer than the %2 bytes a "
                              "file name can hold")
            .arg(QFileInfo(target).fileName())
            .arg(LongestFileNameBytes);
    return QStringLiteral("its copy could not be written to the Documents folder");
}

DropStep importDroppedFile(AttachmentJob& job, const QUrl& url, const DropHooks& hooks) {
    UserInterface& ui = job.store.ui;
    // Letting events run before each file keeps the window responsive through a long drop.
    job.store.ui.processEvents();
    if (!url.isLocalFile()) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("\"%1\" cannot be imported: only files on this computer "
                                      "can be attached.")
                           .arg(url.toDisplayString()),
                       MessageIcon::Information);
        return DropStep::Skipped;
    }
    if (!hasUtf8Path(url)) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("\"%1\" cannot be imported: its name is not UTF-8 text.  "
                                      "Rename it and drop it again.")
                           .arg(url.path(QUrl::PrettyDecoded)),
                       MessageIcon::Information);
        return DropStep::Skipped;
    }
    const QFileInfo file(url.toLocalFile());
    if (hooks.importing)
        hooks.importing(file.fileName());
    if (!file.exists()) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("\"%1\" cannot be imported: it no longer exists.")
                           .arg(shown(file.absoluteFilePath())),
                       MessageIcon::Information);
        return DropStep::Skipped;
    }
    if (file.isDir()) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("\"%1\" cannot be imported: it is a folder.")
                           .arg(shown(file.absoluteFilePath())),
                       MessageIcon::Information);
        return DropStep::Skipped;
    }
    if (inExtensionList(fileExtension(file.fileName()), localVoiceExtensions(job.settings))) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("File \"%1\" cannot be imported as an attachment because it "
                                      "is a sound file.")
                           .arg(shown(file.absoluteFilePath())),
                       MessageIcon::Information);
        return DropStep::Skipped;
    }
    // Through links too: a document of the data folder must not be copied over itself.
    const QString documents = QFileInfo(documentsFolder(job.store.dataFolder)).canonicalFilePath();
    // Canonical paths see through links, and the trailing '/' keeps a sibling such as "Documents2"
    // from matching. This case stops the whole drop instead of skipping one file.
    if (!documents.isEmpty() && file.canonicalFilePath().startsWith(documents + u'/')) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("File \"%1\" cannot be imported.  The file already exists "
                                      "in the Documents folder.")
                           .arg(file.fileName()),
                       MessageIcon::Warning);
        return DropStep::Stop;
    }
    const QString target =
        QDir(documentsFolder(job.store.dataFolder))
            .filePath(attachedDropName(job.jobName, file.fileName(), job.settings));
    if (refusedAsOpen(ui, target))
        return DropStep::Skipped;
    // Overwriting defaults to Yes for dropped files.
    if (QFileInfo::exists(target) &&
        ui.showMessage(ShortProductName,
                       QStringLiteral("File \"%1\" already exists.  Do you wish to overwrite?")
                           .arg(shown(target)),
                       MessageIcon::Information, Yes | No, Yes) != Yes)
        return DropStep::Skipped;
    if (copyAttachment(file.absoluteFilePath(), target))
        return DropStep::Imported;
    ui.showMessage(
        ShortProductName,
        QStringLiteral("\"%1\" was not imported: %2.")
            .arg(shown(file.absoluteFilePath()), whyNotCopied(file.absoluteFilePath(), target)),
        MessageIcon::Warning);
    return DropStep::Skipped;
}

} // namespace

QString attachedCommandName(const QString& jobName, const QString& fileName,
                            const Settings& settings) {
    // The command name joins the marked job name and the file name directly; the drop name in
    // attachedDropName puts a blank between them.
    return withAttachmentMarks(nameWithoutExtension(jobName), settings) + fileNameSafe(fileName);
}

QString attachedDropName(const QString& jobName, const QString& fileName,
                         const Settings& settings) {
    return withAttachmentMarks(nameWithoutExtension(jobName), settings) + u' ' +
           fileNameSafe(fileName);
}

bool copyAttachment(const QString& source, const QString& target) {
    QFile input(source);
    const QString folder = QFileInfo(target).absolutePath();
    if (!input.open(QIODevice::ReadOnly) || !makePrivateFolder(folder))
        return false;
    // The temporary file is made in the target's folder, so the final rename stays within one file
    // system. Any early return lets QTemporaryFile delete the partial copy.
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("~attach-XXXXXX")));
    if (!copy.open())
        return false;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(CopyChunk);
        // read gives an empty chunk on failure, so the device error is what tells failure apart
        // from an empty read.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            return false;
        if (copy.write(chunk) != chunk.size())
            return false;
    }
    // The data reaches the disk before the rename, so the target never names a half-written file.
    if (!copy.flush() || ::fsync(copy.handle()) != 0)
        return false;
    // rename(2) replaces an older copy in one step; QFile::rename would refuse it.
    if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return false;
    // The file now lives under the target's name; auto-removal is turned off so the temporary
    // object does not try to delete it.
    copy.setAutoRemove(false);
    return true;
}

bool pmnuAttachFileClick(AttachmentJob& job) {
    UserInterface& ui = job.store.ui;
    // The row is checked against the local list first; an out-of-range row is reported as no
    // selection.
    if (job.row < 0 || job.row >= job.store.localList.count()) {
        ui.showMessage(ShortProductName, QStringLiteral("No file has been selected."),
                       MessageIcon::Warning);
        return false;
    }
    if (isSignedJob(job)) {
        refuseSignedJob(job);
        return false;
    }
    const std::optional<QString> source = chooseExternalFile(job, AttachTitle);
    if (!source)
        return false;
    // The fixed list plus the two extra extension settings, joined as one string.
    const QString soundExtensions =
        FixedSoundExtensions + job.settings.AddlExt1 + job.settings.AddlExt2;
    // Steps run in this order and stop at the first refusal: sound check, the question about an
    // existing attachment, then the copy.
    if (refusedAsSound(job, *source, soundExtensions) || declinedAdditional(job, *source) ||
        !attachChosenFile(job, *source))
        return false;
    // The job becomes 'M' with MarkQA set, else 'A'. A failed status change is reported, yet the
    // attachment stays and the command still returns true.
    if (!ChangeLocalStatus(job.store, job.settings.MarkQA ? u'M' : u'A', job.row, false,
                           job.settings.TransID))
        reportStatusUnchanged(ui, job.jobName);
    return true;
}

// Unlike pmnuAttachFileClick, there is no row check and no question about existing attachments,
// sound files are judged by the settings' voice extensions, and the status is left as it was.
bool mnuAddClick(AttachmentJob& job) {
    if (isSignedJob(job)) {
        refuseSignedJob(job);
        return false;
    }
    const std::optional<QString> source =
        chooseExternalFile(job, QStringLiteral("Add External Document"));
    return source && !refusedAsSound(job, *source, localVoiceExtensions(job.settings)) &&
           attachChosenFile(job, *source);
}

// Returns -1 for a signed job or a declined import; otherwise the number of files imported, which
// may be 0.
int FormDropFiles(AttachmentJob& job, const QList<QUrl>& urls, const DropHooks& hooks) {
    UserInterface& ui = job.store.ui;
    if (isSignedJob(job)) {
        refuseSignedJob(job);
        return -1;
    }
    if (ui.showMessage(QStringLiteral("Import Files"),
                       QStringLiteral("Do you wish to import attachments?"), MessageIcon::Question,
                       Yes | No, Yes) != Yes)
        return -1;
    if (hooks.started)
        hooks.started();
    int imported = 0;
    for (const QUrl& url : urls) {
        const DropStep step = importDroppedFile(job, url, hooks);
        if (step == DropStep::Stop)
            break;
        if (step == DropStep::Imported)
            ++imported;
    }
    if (hooks.finished)
        hooks.finished();
    // The count is shown after every drop that started, a stopped one included.
    ui.showMessage(ShortProductName, QStringLiteral("%1 files imported.").arg(imported),
                   MessageIcon::Information);
    return imported;
}

} // namespace pv
