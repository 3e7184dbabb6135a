#pragma once
// What the custom report dialog holds when Create is pressed: the report format, the texts of the
// criteria as typed or picked, the two dates when their check boxes are ticked, and the
// statistics options. The reports build their criteria from it.

#include <QDateTime>
#include <QString>
#include <optional>

namespace pv {

// The formats of the dialog's list, by their index there.
enum class CustomReportFormat {
    Standard = 0,
    TranscriptionistSummary,
    TranscriptionistDetail,
    DictatorSummary,
    DictatorDetail,
    JobTypeSummary,
    JobTypeDetail,
};

struct CustomReportForm {
    CustomReportFormat format = CustomReportFormat::Standard;
    QString account;
    QString reportType; // a template's file name, with its extension
    QString patientFirstName;
    QString patientLastName;
    QString medRecNo;
    QString patientNo;
    QString dictatingPhysician;
    QString attendingPhysician;
    QString miscField1;
    QString miscField2;
    QString transInitials;
    QString jobType;
    QString fileName;
    std::optional<QDateTime> from; // "Greater Than": the picker's full value
    std::optional<QDateTime> to;   // "Less Than"
    bool wordStats = false;
    bool incSpaces = false;
};

} // namespace pv
