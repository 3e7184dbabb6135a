/*
 * Pairs a check box with a calendar date edit, and the date is enabled only while the box is
 * ticked. The date edit keeps only the day. setDateTime stores the time part in m_time, and
 * dateTime and checkedValue join the two again, so a newly picked day comes back with the time
 * first given.
 */
#include "gui/reports/checked_date_picker.h"

#include "core/jobs/display_format.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace pv {

CheckedDatePicker::CheckedDatePicker(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_date(new QDateEdit(this)) {
    m_date->setCalendarPopup(true);
    // Dates show in the program's short date pattern.
    m_date->setDisplayFormat(shortDatePattern());
    // Starts disabled to match the box, which starts unticked.
    m_date->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    layout->addWidget(m_date, 1);
    // The box takes the focus first: the date is open to the keys only once it is ticked.
    setFocusProxy(m_check);
}

void CheckedDatePicker::nameParts(const QString& caption) {
    m_check->setAccessibleName(caption);
    m_check->setAccessibleDescription(tr("Ticked, the date beside it counts"));
    m_date->setAccessibleName(caption);
}

void CheckedDatePicker::setDateTime(const QDateTime& value) {
    m_time = value.time();
    m_date->setDate(value.date());
}

QDateTime CheckedDatePicker::dateTime() const {
    return QDateTime(m_date->date(), m_time);
}

bool CheckedDatePicker::isChecked() const {
    return m_check->isChecked();
}

void CheckedDatePicker::setChecked(bool checked) {
    m_check->setChecked(checked);
}

std::optional<QDateTime> CheckedDatePicker::checkedValue() const {
    // While the box is unticked there is no value, whatever the date edit shows.
    if (!isChecked())
        return std::nullopt;
    return dateTime();
}

} // namespace pv
