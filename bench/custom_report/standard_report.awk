# The standard custom report (without statistics) over tab-separated rows: file name, report
# type, last name, first name, length, date modified, account, size. Keeps the rows whose account
# begins with `account` and whose date lies within fromKey..toKey (YYYYMMDDhhmmss, both
# included); prints the report with CR LF line ends.
BEGIN {
    FS = "\t"
    prefix = tolower(trim(substr(account, 1, 40)))
    printf "\r\n%38sCustom Report\r\n", ""
    printf "%34sBeginning:  %s\r\n", "", fromText
    printf "%34sEnding:     %s\r\n", "", toText
    printf "\r\nFile Name            Report Type      Patient Name     Len(min)  File Date    \r\n"
    line = ""
    for (i = 0; i < 90; i++)
        line = line "-"
    printf "%s\r\n", line
}

function trim(text) {
    sub(/^[ \t]+/, "", text)
    sub(/[ \t]+$/, "", text)
    return text
}

# "7/24/2026 3:04:05 PM" or "7/24/2026" as YYYYMMDDhhmmss.
function dateKey(text,    parts, day, time, hour) {
    split(text, parts, " ")
    split(parts[1], day, "/")
    hour = 0
    time[1] = time[2] = time[3] = 0
    if (parts[2] != "") {
        split(parts[2], time, ":")
        hour = time[1] + 0
        if (parts[3] == "PM" && hour < 12)
            hour += 12
        if (parts[3] == "AM" && hour == 12)
            hour = 0
    }
    return ((((day[3] * 100 + day[1]) * 100 + day[2]) * 100 + hour) * 100 + time[2]) * 100 + time[3]
}

function rate(name,    extension) {
    extension = tolower(name)
    if (!sub(/^.*\./, ".", extension))
        extension = ""
    if (extension == ".wav" || extension == ".wa_")
        return wavRate
    if (extension == ".dss" || extension == ".ds_" || extension == ".ds2" || extension == ".ds2_")
        return dssRate
    if (extension == ".mp3" || extension == ".mp_")
        return mp3Rate
    return voxRate
}

function withThousands(number,    text, result) {
    text = sprintf("%d", number)
    result = ""
    while (length(text) > 3) {
        result = "," substr(text, length(text) - 2) result
        text = substr(text, 1, length(text) - 3)
    }
    return text result
}

{
    if (index(tolower(substr($7, 1, 40)), prefix) != 1)
        next
    key = dateKey($6)
    if (key < fromKey || key > toKey)
        next
    last = trim($3)
    patient = last (last == "" ? "" : ", ") $4
    printf "%-20.20s %-16.16s %-18.18s %6.6s  %s\r\n", $1, $2, patient, substr($5, 1, length($5) - 3), $6
    jobs++
    minutes += substr($8, 1, length($8) - 2) / rate($1)
}

END {
    printf "\r\nTotal Jobs:  %d       Total Length:  %s min\r\n", jobs, withThousands(int(minutes + 0.5))
}
