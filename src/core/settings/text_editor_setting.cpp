/*
 * Reads and writes the TextEditor key of the Startup section. It falls back to defaultTextEditor()
 * when the key is missing on load or the value is empty on save, and cuts values to 255 characters
 * in both directions.
 */
#include "core/settings/text_editor_setting.h"

#include "core/settings/ini_file.h"
#include "core/settings/setting_keys.h"

namespace pv {

namespace {

constexpr qsizetype maxEditorLength = 255;

const QString editorKey = QStringLiteral("TextEditor");

} // namespace

QString defaultTextEditor() {
    return QStringLiteral("Notepad.exe");
}

QString loadTextEditor(const QString& iniPath) {
    return IniFile(iniPath)
        .readString(startupSection(), editorKey, defaultTextEditor())
        .left(maxEditorLength);
}

bool saveTextEditor(const QString& iniPath, const QString& editor) {
    const QString stored = editor.isEmpty() ? defaultTextEditor() : editor.left(maxEditorLength);
    return IniFile(iniPath).writeString(startupSection(), editorKey, stored);
}

} // namespace pv
