/*
 * Moves a job type written at the end of InitDir into UserType. takeJobType finds the marker,
 * takes the two characters after it and, when leadingDigitsValue of them is above zero, cuts
 * InitDir at the marker. "/type" is tried first, then "type" in what is left. The file is written
 * only when either marker gave a job type.
 */
#include "core/settings/job_type_suffix.h"

#include "core/settings/profile_value.h"
#include "core/settings/settings_store.h"

namespace pv {

namespace {

// True when a job type followed `marker` in InitDir and was moved into UserType.
bool takeJobType(Settings& settings, const QString& marker) {
    const qsizetype at = settings.InitDir.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    // Example: "/clients/type07" gives "07" and leaves InitDir as "/clients". Anything after those
    // two characters is dropped by the truncation.
    const QString jobType = settings.InitDir.mid(at + marker.size(), 2);
    if (leadingDigitsValue(jobType) <= 0)
        return false;
    settings.UserType = jobType;
    settings.InitDir.truncate(at);
    return true;
}

} // namespace

bool applyJobTypeSuffix(Settings& settings, const QString& iniPath) {
    const bool afterSlash = takeJobType(settings, QStringLiteral("/type"));
    const bool afterWord = takeJobType(settings, QStringLiteral("type"));
    if (!afterSlash && !afterWord)
        return true;
    return saveSettingFields(iniPath, settings, {&Settings::InitDir, &Settings::UserType});
}

} // namespace pv
