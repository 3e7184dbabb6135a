/*
 * Decides and carries out the Transcribe command. transcribeActions maps a job's status letter,
 * attachment count, speech-recognition text and the CreateNewDoc setting to an ordered list of
 * actions. Transcribe gathers those facts for the first selected local job and calls the hook for
 * each action in turn, skipping hooks that are empty.
 */
#include "core/companions/transcribe.h"

#include "core/companions/local_job.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/local_store.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

// ShowProperties is also the answer for any value the switch does not name.
const std::function<void()>& hookFor(const TranscribeHooks& hooks, TranscribeAction action) {
    switch (action) {
    case TranscribeAction::PlayVoiceFile:
        return hooks.PlayVoiceFile;
    case TranscribeAction::CreateNewDocument:
        return hooks.CreateNewDocument;
    case TranscribeAction::ShowJobAttachments:
        return hooks.ShowJobAttachments;
    case TranscribeAction::ShowProperties:
        break;
    }
    return hooks.ShowProperties;
}

} // namespace

// Examples: status 'D' with 2 attachments, a wav text and createNewDoc gives PlayVoiceFile then
// CreateNewDocument; the same job without the wav text gives PlayVoiceFile then
// ShowJobAttachments; 'D' with no attachments and createNewDoc off gives PlayVoiceFile alone.
std::vector<TranscribeAction> transcribeActions(QChar status, int attachments, bool hasWavText,
                                                bool createNewDoc) {
    using enum TranscribeAction;
    const bool downloaded = status == u'D';
    std::vector<TranscribeAction> actions;
    if (downloaded)
        actions.push_back(PlayVoiceFile);
    if (attachments > 0) {
        actions.push_back(hasWavText && downloaded && createNewDoc ? CreateNewDocument
                                                                   : ShowJobAttachments);
    } else if (downloaded) {
        if (createNewDoc)
            actions.push_back(CreateNewDocument);
    } else if (status == u'U' || status == u'E') {
        actions.push_back(ShowProperties);
    } else {
        actions.push_back(PlayVoiceFile);
    }
    return actions;
}

void Transcribe(const QString& dataFolder, const Settings& settings, const JobList& localList,
                UserInterface& ui, const TranscribeHooks& hooks) {
    const int row = firstSelectedRow(localList);
    if (row < 0) {
        ui.showMessage(ShortProductName, QStringLiteral("Please select a file to transcribe."),
                       MessageIcon::Warning);
        return;
    }
    const QString name = localList.caption(row);
    const int attachments = CountLocalAttachments(name, dataFolder, settings).count;
    // The wav text is searched for only when there are attachments.
    const bool hasWavText =
        attachments > 0 &&
        !FindJobFile(dataFolder, settings, name, QStringLiteral("_wav.txt")).isEmpty();
    // An empty caption gives the null letter, which reaches the final branch of transcribeActions.
    const QChar status = name.isEmpty() ? QChar() : name[0];
    for (const TranscribeAction action :
         transcribeActions(status, attachments, hasWavText, settings.CreateNewDoc))
        if (const auto& hook = hookFor(hooks, action))
            hook();
}

} // namespace pv
