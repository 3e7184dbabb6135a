#pragma once
// The Transcribe command: from the selected local job's status and attachments it decides
// whether to play the dictation, open the new-document dialog, the attachments window or the
// job's properties, and calls those through hooks.

#include "core/settings/settings.h"

#include <QChar>
#include <functional>
#include <vector>

namespace pv {

class JobList;
class UserInterface;

enum class TranscribeAction {
    PlayVoiceFile,
    CreateNewDocument,
    ShowJobAttachments,
    ShowProperties
};

struct TranscribeHooks {
    std::function<void()> PlayVoiceFile;
    std::function<void()> CreateNewDocument;
    std::function<void()> ShowJobAttachments;
    std::function<void()> ShowProperties;
};

// What Transcribe does, in order, for a job with this status letter, this many attachments
// (in Documents and Documents/Done) and, among them, a speech-recognition text or not.
std::vector<TranscribeAction> transcribeActions(QChar status, int attachments, bool hasWavText,
                                                bool createNewDoc);

// mnuTranscribeClick: the decision for the first selected local job, carried out through the
// hooks. Without a selection the user is told to select a job.
void Transcribe(const QString& dataFolder, const Settings& settings, const JobList& localList,
                UserInterface& ui, const TranscribeHooks& hooks);

} // namespace pv
