/*
 * Binds a light widget to its cell. The cell starts with the widget's graphics size as a fixed
 * size and adopts that size again on its first dirty measure, unless a size was set explicitly. On
 * arrangement the cell moves, resizes and shows or hides the widget, then lays out the children in
 * the widget's coordinates.
 */
#include "gui/layout/LightWidgetLayoutCell.h"

namespace Orvik::GUI
{

CLightWidgetLayoutCell::CLightWidgetLayoutCell(ILightWidget& widget, int hMargin, int vMargin, int spacing,
                                               int layoutType)
    : CGroupLayoutCell(widget.GetGraphics()->GetSize().width, widget.GetGraphics()->GetSize().height, hMargin,
                       vMargin, spacing, layoutType),
      m_widget(&widget), m_widgetVisible(widget.IsVisible())
{
    SetAutoSize(false);
}

void CLightWidgetLayoutCell::SetFixedSize(const Core::C2DSize& size)
{
    m_fixedSizeSet = true;
    CGroupLayoutCell::SetFixedSize(size);
}

void CLightWidgetLayoutCell::SetWidgetVisible(bool visible)
{
    m_widgetVisible = visible;
    // The widget shows only when both its own flag and the cell's displayed state allow it.
    m_widget->Show(visible && IsDisplayed());
}

void CLightWidgetLayoutCell::UpdateSize()
{
    if (!m_fixedSizeSet && IsDirty())
    {
        m_fixedSizeSet = true;
        StoreFixedSize(m_widget->GetGraphics()->GetSize());
    }
    CGroupLayoutCell::UpdateSize();
}

void CLightWidgetLayoutCell::Arrange(const Core::C2DPoint& position)
{
    m_widget->Show(m_widgetVisible && IsDisplayed());
    m_widget->SetPosition(position);
    m_widget->GetGraphics()->SetSize(GetSize());
    // Children are placed relative to the widget, from the origin. The real position is stored
    // afterwards, because the base arrangement stores the origin.
    CGroupLayoutCell::Arrange(Core::C2DPoint(0, 0));
    SetPosition(position);
}

} // namespace Orvik::GUI
