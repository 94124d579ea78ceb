#pragma once

#include "datamodel/capture/CaptureObject.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/CaptureParamLink.h"
#include "datamodel/links/MultipleCaptureParamLink.h"
#include "datamodel/values/Bool.h"
#include "graphics/elements/ColorDrawer.h"
#include "graphics/fonts/Font.h"
#include "gui/layout/GroupLayoutCell.h"
#include "gui/layout/LightWidgetLayoutCell.h"
#include "gui/layout/TableLayoutCell.h"
#include "gui/layout/WidgetLayoutCell.h"
#include "gui/lightwidgets/GraphicsLightWidgets.h"
#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "gui/widgets/CustomWidget.h"
#include "gui/widgets/ScrollablePane.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::Plugin
{

using CParamObject = DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo>;
using CConstParamObject = DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo>;
// The descriptions of the parameters a page lists, in order; borrowed from the plug-in.
using CParamInfoList = std::vector<const DataModel::Objects::IConstParamInfo*>;

// What the settings dialog's pages share: a scroll view whose content is a light-widget adapter painted in
// the text-background colour, the lists of what a page builds when its native view is created (native
// widgets, capture objects, links) and takes down again when the view goes, and the "use global" switch that
// disables a page's controls while the preset follows the global settings. The page owns everything in its
// lists; the flag and the settings it edits are the caller's. User-interface thread only.
class CSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    ~CSettingsPane() override;

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    GUI::CLightWidgetAdapter& GetContentWidget() { return m_content; }
    // Null in global mode, and until the page is built.
    DataModel::Objects::CMultipleCaptureParamLink* GetUseGlobalLink() const { return m_useGlobalLink; }
    GUI::CWidget* GetUseGlobalCheckBox() const { return m_useGlobalCheckBox; }

protected:
    explicit CSettingsPane(DataModel::Objects::CBool* useGlobal);

    // Builds the page's cells into the root column; the content exists and is the scroll view's content.
    virtual void Build(Layout::CGroupLayoutCell& root) = 0;
    // Disconnects and deletes what the page built (single links, multiple links, native widgets, light
    // widgets, capture objects, in this order). Every derived destructor calls it first.
    void TakeDown();
    // Called after the lists are emptied when the page's native view goes.
    virtual void OnTakenDown() {}
    // The root column's spacing.
    virtual int GetRootSpacing() const = 0;

    // The table fonts: the label font at 14 pixels (normal), the same bold (weight 700), and bold italic.
    enum class ETableFont
    {
        kNormal,
        kBold,
        kBoldItalic
    };
    // The table pages scroll 5 pixels a line horizontally and 20 vertically.
    void SetTableLineSteps()
    {
        SetHorizontalLineScroll(5);
        SetVerticalLineScroll(20);
    }
    // Builds the three table fonts from the label font; they live until the page is taken down.
    void MakeTableFonts();
    // Null before MakeTableFonts.
    Graphics::IFont* GetTableFont(ETableFont font) const { return m_fonts[static_cast<int>(font)].get(); }
    // A label, owned by the content's root light widget, in a light-widget cell; in the font when given.
    GUI::CLightWidgetLayoutCell* NewLabel(const char* text, Graphics::IFont* font = nullptr);
    GUI::CLightWidgetLayoutCell* NewLabel(const char* text, ETableFont font)
    {
        return NewLabel(text, GetTableFont(font));
    }
    // Creates the widget's native view inside the content, redraws it and puts it in a cell of no margins.
    GUI::CWidgetLayoutCell* NewWidgetCell(GUI::CWidget& widget);
    // As NewWidgetCell, for a widget the page owns from now on.
    GUI::CWidgetLayoutCell* NewOwnedWidgetCell(GUI::CWidget* widget);
    template <class T> T* KeepValue(T* value)
    {
        m_values.emplace_back(value);
        return value;
    }
    DataModel::Objects::CMultipleCaptureParamLink* NewMultipleLink();
    // In preset mode: the switch's row (check box and label) added to the root, and the link that disables
    // the page's controls. Does nothing in global mode.
    void AddUseGlobalRow(Layout::CGroupLayoutCell& root, const char* label);
    // Makes the enabled state of the object follow the reversed flag, in preset mode.
    void BindToUseGlobal(Core::IEnable& object);

    static Layout::CLayoutOptions Aligned(int hAlign, int vAlign);

    DataModel::Objects::CBool* m_useGlobal;

private:
    GUI::CLightWidgetAdapter m_content;
    std::vector<std::unique_ptr<GUI::CWidget>> m_widgets;
    std::vector<std::unique_ptr<CConstParamObject>> m_values;
    std::vector<std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink>> m_multipleLinks;
    DataModel::Objects::CMultipleCaptureParamLink* m_useGlobalLink = nullptr;
    GUI::CWidget* m_useGlobalCheckBox = nullptr;
    std::unique_ptr<Graphics::CFont> m_fonts[3];

protected:
    // Declared last: single links go before the multiple links and the values they join.
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParamLink>> m_learnLinks;
};

} // namespace Orvik::Audio::Plugin
