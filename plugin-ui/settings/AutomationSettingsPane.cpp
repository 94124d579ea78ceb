/*
 * Builds the settings table that turns automation on or off per parameter: a header, an "All
 * Parameters" check box, then one check box per row. Each box is bound to the pane's use-global
 * flag through BindToUseGlobal. The all box drives every row box through a multiple link that
 * fires on each change. Build keeps the row boxes for GetRowCheckBox, and OnTakenDown forgets them
 * when the widgets are taken down.
 */
#include "plugin-ui/settings/AutomationSettingsPane.h"

#include "datamodel/skinwrappers/SettingsWrappers.h"
#include "gui/layout/Align.h"
#include "widgets/system/GUISysParamCheckBox.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{

using DataModel::Objects::CCaptureParam;
namespace Align = Core::Align;

CAutomationSettingsPane::CAutomationSettingsPane(CParamInfoList params, CAutomationSettings& settings,
                                                 DataModel::Objects::CBool* useGlobal)
    : CSettingsPane(useGlobal), m_settings(&settings), m_params(std::move(params))
{
    SetTableLineSteps();
}

CAutomationSettingsPane::~CAutomationSettingsPane()
{
    TakeDown();
}

int CAutomationSettingsPane::GetRowCount() const
{
    // Rows are limited to the shorter of the settings and the parameter list, so Build never
    // indexes past either; 12 settings and 10 parameters give 10 rows.
    return std::min(m_settings->GetCount(), static_cast<int>(m_params.size()));
}

GUI::CWidget* CAutomationSettingsPane::GetRowCheckBox(int index) const
{
    // Gives null for an index out of range, and for any index before Build ran or after the pane
    // was taken down.
    return index >= 0 && index < static_cast<int>(m_rowBoxes.size()) ? m_rowBoxes[static_cast<size_t>(index)]
                                                                     : nullptr;
}

void CAutomationSettingsPane::OnTakenDown()
{
    // Clears the pointers Build kept, so nothing reaches the removed widgets through the pane
    // afterwards.
    m_allBox = nullptr;
    m_rowBoxes.clear();
}

void CAutomationSettingsPane::Build(Layout::CGroupLayoutCell& root)
{
    AddUseGlobalRow(root, "Use global setting");
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    root.AddCell(table, Layout::CLayoutOptions(), true);
    MakeTableFonts();
    const Layout::CLayoutOptions centred;
    const Layout::CLayoutOptions top = Aligned(Align::kHCenter, Align::kTop);
    const Layout::CLayoutOptions left = Aligned(Align::kLeft, Align::kVCenter);

    table->AddRow(Layout::CTableRowHeight());
    table->AddCell(NewLabel("Parameter Name", ETableFont::kBold), top, true);
    table->AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVertical), centred, true);
    auto* header = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVertical);
    header->AddCell(NewLabel("Enable", ETableFont::kBold), centred, true);
    header->AddCell(NewLabel("Automation", ETableFont::kBold), centred, true);
    table->AddCell(header, top, true);
    table->AddRow(Layout::CTableRowHeight());

    // The all value is kept by the pane, and its link triggers on modify. Ticking the all box then
    // writes its value to every row's enable wrapper that the loop below adds as a target.
    auto* all = KeepValue(new CCaptureParam());
    DataModel::DescribeSettingsBool(*all);
    DataModel::Objects::CMultipleCaptureParamLink* allLink = NewMultipleLink();
    allLink->SetTriggerOnModify(true);
    allLink->Enable(true);
    allLink->AddSource(all);

    auto* allBox = new DataModel::GUIWidgets::CGUISysParamCheckBox(*all);
    BindToUseGlobal(*allBox);
    m_allBox = allBox;
    table->AddRow(Layout::CTableRowHeight());
    table->AddCell(NewLabel("All Parameters ", ETableFont::kBoldItalic), left, true);
    auto* spacer = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVertical);
    // The middle column holds a spacer 15 high in the All row.
    spacer->SetFixedSize(Core::C2DSize(0, 15));
    table->AddCell(spacer, centred, true);
    table->AddCell(NewOwnedWidgetCell(allBox), centred, true);
    // A 5-step gap separates the All row from the parameter rows.
    Layout::CTableRowHeight gap;
    gap.size = 5;
    table->AddRow(gap);

    for (int i = 0; i < GetRowCount(); ++i)
    {
        auto* value = KeepValue(DataModel::CreateSettingsEnableWrapper(&m_settings->GetItem(i)));
        allLink->AddTarget(value);
        auto* box = new DataModel::GUIWidgets::CGUISysParamCheckBox(*value);
        BindToUseGlobal(*box);
        m_rowBoxes.push_back(box);
        const char* name = m_params[static_cast<size_t>(i)]->GetName();
        table->AddRow(Layout::CTableRowHeight());
        // A parameter without a name gets an empty label.
        table->AddCell(NewLabel(name ? name : "", ETableFont::kNormal), left, true);
        table->AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVertical), centred, true);
        table->AddCell(NewOwnedWidgetCell(box), centred, true);
    }
    SetHasVerticalScroller(true);
    SetHasHorizontalScroller(true);
}

} // namespace Orvik::Audio::Plugin
