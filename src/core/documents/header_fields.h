#pragma once
// The thirteen values of a job's header, by their place in the header file (and in the local
// list's header columns, which follow the same order).

namespace pv {

enum HeaderField : int {
    HdrAccount = 0,
    HdrReportType,
    HdrPatientFirstName,
    HdrPatientLastName,
    HdrMedRecNo,
    HdrPatientNo,
    HdrDictatingPhysician,
    HdrAttendingPhysician,
    HdrVisitDate,
    HdrReportDate,
    HdrMiscField1,
    HdrMiscField2,
    HdrTransInitials,
    HeaderFieldTotal
};

} // namespace pv
