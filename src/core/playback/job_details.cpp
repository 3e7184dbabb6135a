/*
 * Gathers what the player shows about a voice file: its file name, and the dictating physician
 * taken from the job's header file. The header is looked up with default Settings in the folder
 * one level above the voice file's folder. If any step finds nothing, the dictator stays empty.
 */
#include "core/playback/job_details.h"

#include "core/jobs/header_file.h"
#include "core/jobs/local_store.h"

#include <QDir>
#include <QFileInfo>

namespace pv {

namespace {

constexpr int DictatingPhysicianField = 6; // its place among headerFieldNames()

} // namespace

JobDetails jobDetails(const QString& voicePath) {
    const QFileInfo voice(voicePath);
    JobDetails details{voice.fileName(), {}};
    QDir dataFolder = voice.absoluteDir();
    // When the parent folder cannot be entered, only the job name is returned.
    if (!dataFolder.cdUp())
        return details;
    const QString header =
        FindJobFile(dataFolder.absolutePath(), Settings{}, voice.fileName(), ".hdr");
    if (header.isEmpty())
        return details;
    if (const auto values = readHeaderValues(dataFolder.filePath(header)))
        details.dictator = values->value(DictatingPhysicianField).trimmed();
    return details;
}

} // namespace pv
