/*
 * Builds the skin page from the shared settings pane. Build lays out the optional use-global row,
 * a label, and a row holding the path edit box and the Browse button, then binds both controls to
 * the switch. The button's click runs Browse through a command that the constructor registers and
 * the destructor removes. Browse writes the chosen file into the caller's path text.
 */
#include "plugin-ui/settings/SkinSettingsPane.h"

#include "gui/dialogs/FileDialog.h"
#include "gui/layout/Align.h"

#include <sys/stat.h>

namespace Orvik::Audio::Plugin
{

namespace
{

// True only for a non-null, non-empty path that stat finds and that is a regular file, so a
// directory or a missing file never becomes the dialog's starting point.
bool IsExistingFile(const char* path)
{
    struct stat info;
    return path != nullptr && path[0] != '\0' && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CSkinSettingsPane::CSkinSettingsPane(DataModel::CCaptureText& path, DataModel::Objects::CBool* useGlobal)
    : CSettingsPane(useGlobal), m_path(&path), m_browseCommand(this, &CSkinSettingsPane::Browse),
      m_pathEditBox(&path)
{
    m_browseButton.GetClickedEvent()->AddListener(&m_browseCommand);
}

CSkinSettingsPane::~CSkinSettingsPane()
{
    m_browseButton.GetClickedEvent()->RemoveListener(&m_browseCommand);
}

void CSkinSettingsPane::Build(Layout::CGroupLayoutCell& root)
{
    AddUseGlobalRow(root, "Use global skin");
    // An empty column with no margins or spacing; as an extra root cell it adds one more root
    // spacing (5 pixels) between the switch row and the label.
    root.AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVertical), Layout::CLayoutOptions(),
                 true);
    root.AddCell(NewLabel("Skin file path:"), Aligned(Core::Align::kLeft, Core::Align::kVCenter), true);

    auto* row = new Layout::CGroupLayoutCell(0, 0, 0, 0, 10, Layout::kHorizontal);
    // The size is set before NewWidgetCell creates the native view.
    m_pathEditBox.SetSize(Core::C2DSize(450, 20));
    row->AddCell(NewWidgetCell(m_pathEditBox), Layout::CLayoutOptions(), true);
    m_browseButton.SetText("Browse...");
    row->AddCell(NewWidgetCell(m_browseButton), Layout::CLayoutOptions(), true);
    root.AddCell(row, Aligned(Core::Align::kLeft, Core::Align::kVCenter), true);

    BindToUseGlobal(m_pathEditBox);
    BindToUseGlobal(m_browseButton);
}

void CSkinSettingsPane::Browse()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "xml");
    const char* current = m_path->GetValue();
    if (IsExistingFile(current))
        dialog.SetInitialPath(current);
    char* chosen = nullptr;
    // The text is replaced only when Run succeeds and hands back a path; delete[] frees whatever
    // Run handed back and does nothing on null.
    if (dialog.Run(this, chosen) && chosen != nullptr)
        m_path->SetValue(chosen);
    delete[] chosen;
}

} // namespace Orvik::Audio::Plugin
