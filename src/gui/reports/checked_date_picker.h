#pragma once
// A date picker with a check box: its value counts only while the box is ticked. It keeps the
// time of day it was given, so changing the day keeps 00:00:00 or 23:59:59.

#include <QDateTime>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;

namespace pv {

class CheckedDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit CheckedDatePicker(QWidget* parent = nullptr);

    void setDateTime(const QDateTime& value);
    QDateTime dateTime() const;
    bool isChecked() const;
    void setChecked(bool checked);
    // The full value while the box is ticked.
    std::optional<QDateTime> checkedValue() const;
    // What a screen reader calls the box and the date: the caption of the label before them.
    void nameParts(const QString& caption);

    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* dateEdit() const { return m_date; }

private:
    QCheckBox* m_check;
    QDateEdit* m_date;
    QTime m_time;
};

} // namespace pv
