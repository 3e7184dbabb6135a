#pragma once
// The start-up archive pass: finished jobs that nobody has touched for `ArchiveDays` days leave
// the data folder for the archive's year folder, each job whole, and so do old files that belong
// to no job at all.

namespace pv {

struct LocalStore;

// Run at every start whatever `DoArchive` says. Makes sure the year folder of
// (now - `ArchiveDays`) exists (a new one gets `ReadMe.txt` in the archive folder), then:
// - moves every job with status U, C, E or T in type1 … typeN whose voice file, headers and
//   documents were all last written before that day: headers and documents (also those in
//   Documents/Done) first, the voice file last. When one file cannot move, the files already
//   moved are put back and the job stays. A job with a document open in LibreOffice stays.
//   An unfinished job is never archived, however old: it still has to be sent.
// - then moves the files of the type folders, Headers, Documents and Documents/Done that belong
//   to no job ("*.???" names only, as the pass always listed them) by their own age.
// It stops once more than 100 files have moved, never in the middle of a job. Shows nothing;
// logs only a file it moved and could not put back.
void ArchiveOldFiles(const LocalStore& store);

} // namespace pv
