#pragma once

#include "gui/layout/GroupLayoutCell.h"
#include "gui/lightwidgets/LightWidget.h"

namespace Orvik::GUI
{

// Joins a light widget to the layout engine. The cell is itself the group of the widget's children, laid out
// in the widget's own coordinates; it keeps the size of the widget's graphics until automatic sizing is
// switched on, and places, sizes, shows and hides the widget when arranged. It does not own the widget. GUI
// thread only.
class CLightWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    CLightWidgetLayoutCell(ILightWidget& widget, int hMargin, int vMargin, int spacing, int layoutType);

    void SetFixedSize(const Core::C2DSize& size) override;
    // Shows or hides the widget while the cell keeps its place.
    virtual void SetWidgetVisible(bool visible);
    virtual bool GetWidgetVisible() const { return m_widgetVisible; }

    void UpdateSize() override;
    void Arrange(const Core::C2DPoint& position) override;

private:
    ILightWidget* m_widget;
    bool m_fixedSizeSet = false;
    bool m_widgetVisible;
};

} // namespace Orvik::GUI
