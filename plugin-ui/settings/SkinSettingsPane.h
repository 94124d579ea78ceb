#pragma once

#include "core/events/Command.h"
#include "datamodel/capture/CaptureText.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextEditBox.h"
#include "plugin-ui/settings/SettingsPane.h"

namespace Orvik::Audio::Plugin
{

// The "Skin" page of the settings dialog: the skin file's path in a text field bound to the caller's text,
// a "Browse..." button that fills it from a file-open dialog and, in preset mode, a "Use global skin" box
// that disables both while ticked. The page edits the caller's text and flag in place; both must outlive it.
// User-interface thread only.
class CSkinSettingsPane : public CSettingsPane
{
public:
    // useGlobal is null in global mode.
    CSkinSettingsPane(DataModel::CCaptureText& path, DataModel::Objects::CBool* useGlobal);
    ~CSkinSettingsPane() override;

    // Asks for a skin file, starting at the current path when it names an existing file; a chosen file
    // replaces the text, a cancelled dialog changes nothing.
    void Browse();

    GUI::Widgets::CTextEditBoxBase& GetPathEditBox() { return m_pathEditBox; }
    GUI::Widgets::CButton& GetBrowseButton() { return m_browseButton; }

protected:
    void Build(Layout::CGroupLayoutCell& root) override;
    int GetRootSpacing() const override { return 5; }

private:
    DataModel::CCaptureText* m_path;
    Core::TCommand<CSkinSettingsPane> m_browseCommand;
    GUI::Widgets::CTextEditBoxBase m_pathEditBox;
    GUI::Widgets::CButton m_browseButton;
};

} // namespace Orvik::Audio::Plugin
