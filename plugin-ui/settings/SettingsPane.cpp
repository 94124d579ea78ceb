/*
 * Base of every settings page: OnCreate creates the background content view, lets the page's Build
 * fill a vertical root layout, and sizes the content to that layout. Build uses the helpers here
 * to make labels, owned widgets, kept values and links, and the pane holds them until TakeDown
 * frees them, disconnecting links before the values they join. TakeDown then calls OnTakenDown so
 * the page can drop its own pointers. When a use-global flag is given, AddUseGlobalRow must come
 * before any BindToUseGlobal call, because widgets bound earlier are never disabled by the flag.
 */
#include "plugin-ui/settings/SettingsPane.h"

#include "datamodel/skinwrappers/SettingsWrappers.h"
#include "gui/layout/Align.h"
#include "widgets/controls/GUIParamTextControl.h"
#include "widgets/system/GUISysParamCheckBox.h"

namespace Orvik::Audio::Plugin
{

using DataModel::Objects::CMultipleCaptureParamLink;

namespace
{

GUI::ILightWidget* NewBackground()
{
    return new GUI::LightWidgets::CGraphicsLightWidget(
        new Graphics::CColorDrawer(DataModel::GUIWidgets::SystemColor(2), false), true);
}

} // namespace

CSettingsPane::CSettingsPane(DataModel::Objects::CBool* useGlobal)
    : CWidgetEventsTarget(&CScrollablePane::GetEventsTarget()), m_useGlobal(useGlobal),
      m_content(NewBackground(), true)
{
}

CSettingsPane::~CSettingsPane()
{
    // The content is detached before TakeDown empties it.
    SetContent(nullptr, false);
    TakeDown();
}

Layout::CLayoutOptions CSettingsPane::Aligned(int hAlign, int vAlign)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(hAlign);
    options.SetVAlign(vAlign);
    return options;
}

bool CSettingsPane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    m_content.Create(*this);
    // The content must exist before Build, which adds children and widgets to it.
    SetContent(&m_content, false);
    Layout::CGroupLayoutCell root(0, 0, 15, 5, GetRootSpacing(), Layout::kVertical);
    Build(root);
    root.ReapplyRect();
    // The content takes the layout's whole size, so the scrollers can reach every row.
    m_content.SetSize(root.GetSize());
    return true;
}

void CSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    TakeDown();
    CWidgetEventsTarget::OnDestroy(event);
}

void CSettingsPane::TakeDown()
{
    // Links go first, while the values they connect still exist.
    for (auto& link : m_learnLinks)
        link->Disconnect();
    for (auto& link : m_multipleLinks)
        link->Disconnect();
    m_learnLinks.clear();
    m_multipleLinks.clear();
    m_useGlobalLink = nullptr;
    m_useGlobalCheckBox = nullptr;
    m_widgets.clear();
    if (GUI::ILightWidget* root = m_content.GetLightWidget())
        root->RemoveAllChildren();
    // Newest first: a wrapper goes before the parameter it listens to.
    while (!m_values.empty())
        m_values.pop_back();
    for (auto& font : m_fonts)
        font.reset();
    // Called last, once everything the page's pointers refer to is gone.
    OnTakenDown();
}

void CSettingsPane::MakeTableFonts()
{
    GUI::LightWidgets::CTextLightWidget label(true);
    Graphics::CFontDescription description;
    if (Graphics::IFont* labelFont = label.GetDrawer().GetFont())
        description.Assign(*labelFont);
    description.SetHeight(14);
    m_fonts[0] = std::make_unique<Graphics::CFont>(description);
    // Each font builds on the last: index 0 is the plain height-14 font, 1 is the same at weight
    // 700, and 2 is bold and italic.
    description.SetWeight(700);
    m_fonts[1] = std::make_unique<Graphics::CFont>(description);
    description.SetItalic(true);
    m_fonts[2] = std::make_unique<Graphics::CFont>(description);
}

GUI::CLightWidgetLayoutCell* CSettingsPane::NewLabel(const char* text, Graphics::IFont* font)
{
    auto* label = new GUI::LightWidgets::CTextLightWidget(true);
    // A null font keeps the text widget's default.
    if (font)
        label->GetDrawer().SetFont(*font);
    label->GetDrawer().SetAutoSizeBoth(true);
    label->GetText().SetValue(text);
    m_content.GetLightWidget()->AddChild(label, true);
    return new GUI::CLightWidgetLayoutCell(*label, 0, 0, 0, Layout::kVertical);
}

GUI::CWidgetLayoutCell* CSettingsPane::NewWidgetCell(GUI::CWidget& widget)
{
    widget.Create(m_content);
    widget.Invalidate();
    return new GUI::CWidgetLayoutCell(widget, 0, 0, 0, Layout::kVertical);
}

GUI::CWidgetLayoutCell* CSettingsPane::NewOwnedWidgetCell(GUI::CWidget* widget)
{
    // Kept in m_widgets, which TakeDown clears.
    m_widgets.emplace_back(widget);
    return NewWidgetCell(*widget);
}

CMultipleCaptureParamLink* CSettingsPane::NewMultipleLink()
{
    m_multipleLinks.push_back(std::make_unique<CMultipleCaptureParamLink>());
    return m_multipleLinks.back().get();
}

void CSettingsPane::AddUseGlobalRow(Layout::CGroupLayoutCell& root, const char* label)
{
    // With no flag there is no row and no link, so BindToUseGlobal does nothing and the table
    // stays enabled.
    if (m_useGlobal == nullptr)
        return;
    m_useGlobalLink = NewMultipleLink();
    m_useGlobalLink->Enable(true);
    // Reversed so that a set flag disables every bound target.
    m_useGlobalLink->SetReverse(true);
    auto* flag = KeepValue(DataModel::CreateSettingsBoolWrapper(m_useGlobal));
    m_useGlobalLink->AddSource(flag);
    auto* row = new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kHorizontal);
    m_useGlobalCheckBox = new DataModel::GUIWidgets::CGUISysParamCheckBox(*flag);
    row->AddCell(NewOwnedWidgetCell(m_useGlobalCheckBox), Layout::CLayoutOptions(), true);
    row->AddCell(NewLabel(label), Layout::CLayoutOptions(), true);
    root.AddCell(row, Aligned(Core::Align::kLeft, Core::Align::kVCenter), true);
}

void CSettingsPane::BindToUseGlobal(Core::IEnable& object)
{
    // Binding is skipped before AddUseGlobalRow, or when there is no flag.
    if (m_useGlobalLink == nullptr)
        return;
    m_useGlobalLink->AddTarget(KeepValue(DataModel::CreateSettingsEnableWrapper(&object)));
}

} // namespace Orvik::Audio::Plugin
