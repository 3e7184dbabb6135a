#pragma once
// The texts both job lists show for one voice file up to "Date Modified": the columns decoded
// from its name, its size, its dictation length and its date.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace pv {

// Dictator and transcriptionist names, looked up in the permission list once per code; a long
// scan or listing meets the same few codes thousands of times.
class UserNames {
public:
    explicit UserNames(const QStringList& permissionList) : m_permissionList(permissionList) {}
    QString operator()(const QString& code);

private:
    const QStringList& m_permissionList;
    QHash<QString, QString> m_names;
};

// "File Name" through "Date Modified"; `typeText` is the "Type" column.
QStringList jobRowTexts(const QString& name, const QString& typeText, UserNames& names,
                        qint64 kilobytes, double minutes, const QDateTime& modified);
// The same with the date already written (DateTimeWriter), for a scan of many files.
QStringList jobRowTexts(const QString& name, const QString& typeText, UserNames& names,
                        qint64 kilobytes, double minutes, const QString& modifiedText);

} // namespace pv
