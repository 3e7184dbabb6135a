#pragma once
// Which kind of file a name is: voice file, document or header, by the extension lists (dotted
// extensions written one after another, membership by substring test); the encrypted twin
// extensions; and the size rates that turn a voice file's size into minutes of dictation.

#include "core/settings/settings.h"

#include <QString>

namespace pv {

// The lower-cased extension from the last dot on, or the empty text.
QString fileExtension(const QString& fileName);

// Whether `extension` occurs anywhere in `list`; an empty extension never does.
bool inExtensionList(const QString& extension, const QString& list);

// The voice extensions every server listing knows, whatever the settings say.
QString builtInVoiceExtensions();
// Voice files of the local store: `VoiceExts` + `AddlExt1` + `AddlExt2`.
QString localVoiceExtensions(const Settings& settings);
bool isVoiceFile(const QString& fileName, const Settings& settings);
// Voice files of a server listing: the built-in list, the two additional extensions and the
// encrypted twins of all of them.
QString serverVoiceExtensions(const Settings& settings);
bool isServerVoiceFile(const QString& fileName, const Settings& settings);
// `DocExts`, and the program's own .odt (plain or encrypted).
bool isDocument(const QString& fileName, const Settings& settings);
bool isHeader(const QString& fileName);

// The extension an encrypted file carries on the server, and the plain extension back from it.
QString twinExtension(const QString& plainExtension, const Settings& settings);
QString plainExtension(const QString& twinExtension, const Settings& settings);
// Whole names: a voice file changes its extension by the twin table; documents and headers
// gain (or lose) a trailing "_". A name not ending in "_" is already plain.
QString twinFileName(const QString& fileName, const Settings& settings);
QString plainFileName(const QString& fileName, const Settings& settings);

// Kilobytes of voice file per minute of dictation for an extension (plain or twin).
int sizeRateKbPerMinute(const QString& extension, const Settings& settings);
double dictationMinutes(qint64 bytes, int kbPerMinute);

} // namespace pv
