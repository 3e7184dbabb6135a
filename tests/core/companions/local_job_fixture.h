#pragma once
// A data folder with the local folders and a local list holding one job row, for the commands
// that act on the selected local job.

#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace pv::test {

struct LocalJobFixture {
    QTemporaryDir data;
    JobList list{localColumnCaptions()};

    LocalJobFixture() { createLocalFolders(data.path()); }

    // Adds the job's row (type folder "type1") with its voice file, selected or not.
    void addJob(const QString& name, bool selected = true,
                const QByteArray& voice = QByteArray("RIFF voice")) {
        JobRow row;
        row.texts = QStringList(LocalColumnCount);
        row.texts[ColFileName] = name;
        row.texts[ColType] = QStringLiteral("type1");
        row.selected = selected;
        list.appendRow(row);
        write(QStringLiteral("Type1/") + name, voice);
    }

    void write(const QString& relativePath, const QByteArray& content = "x") {
        QFile file(data.filePath(relativePath));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(relativePath));
        file.write(content);
    }

    QString path(const QString& relativePath) const { return data.filePath(relativePath); }
};

} // namespace pv::test
