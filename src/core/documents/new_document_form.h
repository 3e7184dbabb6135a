#pragma once
// What the new-document dialog shows when it opens: its lists, its labels and the values of its
// fields, from the job's row, the settings and the permission list. The dialog has two modes:
// create (a header and a new document) and properties (the header only).

#include "core/settings/settings.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace pv {

struct NewDocumentLists {
    QStringList reportTypes; // template file names, sorted
    QStringList accounts;
    QStringList physicians; // DocList.txt, then the physicians' records
    QStringList problems;   // one text for each list file that could not be read
};

// Filled afresh each time the dialog opens.
NewDocumentLists loadNewDocumentLists(const QString& dataFolder, const QStringList& permissionList);

// Whether this user's dialog takes the relabelled customer form (which, once taken, the program
// keeps until it ends).
bool entersCustomerMode(const Settings& settings);

// The thirteen field labels, in header order.
QStringList newDocumentLabels(const Settings& settings, bool customerMode);

struct NewDocumentValues {
    QStringList values;       // thirteen, in header order; the report type as stored
    int reportTypeIndex = -1; // the template chosen in the list, -1 for none

    // The same trimmed values and the same template.
    bool sameAs(const NewDocumentValues& other) const;
};

struct NewDocumentOpening {
    bool createDocument = true;
    bool hasHeader = false;
    QStringList rowValues; // the row's thirteen header columns
    QString jobName;
    QStringList reportTypes;
    QDate today;
};

// The values the fields open with: the row's in properties mode or when the job has a header,
// then in create mode the defaults for what is blank.
NewDocumentValues openingValues(const NewDocumentOpening& opening, const Settings& settings,
                                const QStringList& permissionList);

// The dictating physician a new document starts with: the dictator's name from the permission
// list; empty when the code is not known there and looks like a number.
QString dictatorDefault(const QString& jobName, const QStringList& permissionList);

} // namespace pv
