#pragma once
// Finding the programs the client runs, from a setting or a built-in name. A bare name is looked
// up in the PATH's absolute folders only: a relative entry ("." or an empty one) would mean the
// working folder, which is the data folder, and nothing there may run as a program.

#include <QString>
#include <QStringList>

namespace pv {

// The program `name` means: a full path to an executable file as it is; a bare name through the
// absolute folders of `searchPath`, or of the PATH when it is empty. Empty when nothing there can
// run; a relative path with a folder in it names nothing.
QString findProgram(const QString& name, const QStringList& searchPath = {});

// Why findProgram found nothing for `name`, as a clause for a message.
QString programNotFoundReason(const QString& name);

// 'The voice player "mpvx" set in the settings was not found: …' for the program setting that
// names `name` as its `role`.
QString settingProgramNotFoundText(const QString& role, const QString& name);

} // namespace pv
