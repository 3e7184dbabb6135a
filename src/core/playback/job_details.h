#pragma once
// What the player shows about the job it plays: the voice file's name (the job name) and the
// dictating physician from the job's header file, found in the Headers folder of the data
// folder the voice file lies in (its type folder or Voice), when there is one.

#include <QString>

namespace pv {

struct JobDetails {
    QString jobName;
    QString dictator; // empty when no header names one
};

JobDetails jobDetails(const QString& voicePath);

} // namespace pv
