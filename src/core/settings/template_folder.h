#pragma once
// The report templates: each file of the data folder's Templates folder is one template, known
// by its file name. Names typed, chosen or listed by a server become paths here, so only plain
// names that a Windows peer can store as well pass.

#include <QString>
#include <QStringList>

namespace pv {

QString templatesFolder(const QString& dataFolder);

// Why a name cannot be a template's file name, or empty.
QString templateNameProblem(const QString& name);

// Each operation refuses a name with a problem (false) and writes nothing outside Templates.
// A written template is 0600 and replaces an old one of its name whole.

// A fresh copy of the blank master under `name`.
bool addTemplate(const QString& dataFolder, const QString& masterPath, const QString& name);
// Fails when `newName` is taken.
bool renameTemplate(const QString& dataFolder, const QString& name, const QString& newName);
bool copyTemplate(const QString& dataFolder, const QString& name, const QString& newName);
bool deleteTemplate(const QString& dataFolder, const QString& name);
// Copies an outside document into Templates under its own file name.
bool importTemplate(const QString& dataFolder, const QString& sourcePath);

} // namespace pv
