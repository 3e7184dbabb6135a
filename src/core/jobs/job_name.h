#pragma once
// The job name: the voice file's name carries a job's identity, status and routing fields at
// fixed character positions. Positions in the job-name layout are 1-based; `mid` takes such a
// position and converts it, so the code reads like the layout table.

#include <QString>
#include <QStringList>

namespace pv {

// Characters from 1-based `position`, `length` of them (all the rest when negative); a name
// shorter than the field gives a shorter or empty field.
QString mid(const QString& text, int position, int length = -1);

// The name without its extension (everything before the last dot).
QString nameWithoutExtension(const QString& fileName);

// Whether a name has the job-name layout at least up to the transcriptionist code (positions
// 1-21) before its extension: a download renames those positions, and on a shorter name the
// rename would write over the extension.
bool isJobShaped(const QString& fileName);

// Status text and small-image index (NoImage for an unknown letter) of a name's first two
// characters.
QString StatusText(const QString& firstTwo);
int StatusImage(const QString& firstTwo);

// The text itself when every character is a digit 0-9 (so also the empty text), else empty.
QString DigitsOnly(const QString& text);

// Whether two file names belong to one job (positions 3-16 plus the remainder from position 22
// up to the extension). `host` is the configured FTP host: some hosts ignore the remainder.
bool SameJob(const QString& a, const QString& b, const QString& host);

// Positions 3-16: the part of the job identity every job file carries at the same place.
QString jobIdentity(const QString& name);

// The wildcard key that finds a job's header and documents ("?" stands for one character).
QString JobFilePattern(const QString& name, const QString& host);

// A key used like JobFilePattern's that finds the files derived from this job's name and from
// no other job's: the derived stem from position 3 on, "?????" for the transcriptionist code,
// and the blank that ends the stem, so that job "…07" does not find the files of job "…07a".
// With a host that ignores the remainder, JobFilePattern.
QString derivedFilePattern(const QString& voiceName, const QString& host);

// The name of the permission record (45-character records: code in 1-5, name in 6-30) whose
// first characters equal `code`; the code itself when no record matches.
QString LookupUserName(const QString& code, const QStringList& permissionList);

// Names of the files that belong to a job, derived from its voice-file name: `userCode` replaces
// the transcriptionist code, `suffix` describes the file (numbering duplicates is the caller's).
QString DerivedHeaderName(const QString& voiceName, const QString& userCode, const QString& suffix);
QString DerivedDocumentName(const QString& voiceName, const QString& userCode, bool markQA,
                            const QString& suffix, const QString& extension);

} // namespace pv
