#include "core/jobs/text_viewer.h"

#include "core/settings/text_editor_setting.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

// The configuration names the Windows editor by default; on this platform that means "no
// program chosen", so the desktop's own viewer opens the file.
bool isDefaultEditor(const QString& textEditor) {
    const QString name = textEditor.trimmed();
    return name.isEmpty() || name.compare(defaultTextEditor(), Qt::CaseInsensitive) == 0;
}

} // namespace

bool openInTextViewer(UserInterface& ui, const QString& path, const QString& textEditor) {
    if (isDefaultEditor(textEditor))
        return ui.openWithDesktop(path, DesktopHandler::AnyViewer);
    return ui.launchProgram(textEditor.trimmed(), {path});
}

} // namespace pv
