#pragma once
// The columns of the two job lists. The server list has the first ten; the local list has all.

#include <QStringList>

namespace pv {

enum JobColumn : int {
    ColFileName = 0,
    ColStatus,
    ColJob,
    ColType,
    ColDictator,
    ColTranscriptionist,
    ColLocation,
    ColSize,
    ColLength,
    ColDateModified,
    ServerColumnCount,
    // Local list only.
    ColDateCreated = ServerColumnCount,
    ColAccount,
    ColReportType,
    ColPatientFirstName,
    ColLastName,
    ColMedRecNo,
    ColPatientNo,
    ColDictatingPhysician,
    ColAttendingPhysician,
    ColVisitDate,
    ColReportDate,
    ColMiscField1,
    ColMiscField2,
    ColTransInitials,
    LocalColumnCount
};

inline QStringList serverColumnCaptions() {
    return {"File Name",        "Status",   "Job",  "Type",   "Dictator",
            "Transcriptionist", "Location", "Size", "Length", "Date Modified"};
}

inline QStringList localColumnCaptions() {
    return serverColumnCaptions() +
           QStringList{
               "Date Created",        "Account",        "Report Type", "Patient First Name",
               "Last Name",           "Med Rec No.",    "Patient No.", "Dictating Physician",
               "Attending Physician", "Visit Date",     "Report Date", "Misc Field 1",
               "Misc Fields 2",       "Trans. Initials"};
}

// Design widths in pixels, by column.
inline QList<int> columnWidths() {
    return {165, 60,  60,  50,  75,  75,  40,  50,  60,  150, 125, 100,
            100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50};
}

} // namespace pv
