/*
 * Connects a native widget to the layout: the outer group stands for the widget's frame and holds
 * one inner group placed at the client area's origin, which takes every child operation.
 * UpdateSize measures the children and adds the part of the frame around the client area. Arrange
 * then moves and sizes the native widget, fits the inner group to the client size and lays the
 * children out from the origin. Until a fixed size is set or taken, the widget's own size is
 * adopted at the first measurement.
 */
#include "gui/layout/WidgetLayoutCell.h"

#include "gui/layout/Align.h"

namespace Orvik::GUI
{

using Layout::CGroupLayoutCell;

// The outer group starts with the widget's current size, no margins or spacing, and automatic
// sizing off, so it keeps that size until told otherwise; the caller's margins and spacing go to
// the inner group.
CWidgetLayoutCell::CWidgetLayoutCell(IWidget& widget, int hMargin, int vMargin, int spacing, int layoutType)
    : CGroupLayoutCell(widget.GetSize().width, widget.GetSize().height, 0, 0, 0, Layout::kVertical),
      m_widget(&widget), m_inner(0, 0, hMargin, vMargin, spacing, layoutType),
      m_widgetVisible(widget.IsVisible())
{
    SetAutoSize(false);
    const Core::C2DRectangle client = widget.GetClientRect();
    Layout::CLayoutOptions options;
    options.SetHPosition(client.x);
    options.SetVPosition(client.y);
    // The inner group is a member, so it is added without ownership; its options put it at the
    // client area's offset within the frame.
    CGroupLayoutCell::AddCell(&m_inner, options, false);
}

// The inner group goes first, deleting its owned children without updating anything (the widget may be gone
// already); the outer group then forgets it without touching it.
CWidgetLayoutCell::~CWidgetLayoutCell() = default;

Layout::ILayoutOptions* CWidgetLayoutCell::AddCell(Layout::ILayoutCell* cell,
                                                   const Layout::CLayoutOptions& options, bool owned)
{
    // Children join the inner group; the outer group keeps only that one child.
    return m_inner.AddCell(cell, options, owned);
}

void CWidgetLayoutCell::RemoveCell(Layout::ILayoutCell* cell, bool deleteOwned)
{
    m_inner.RemoveCell(cell, deleteOwned);
}

void CWidgetLayoutCell::SetCurrentCell(Layout::ILayoutCell* cell)
{
    m_inner.SetCurrentCell(cell);
}

Layout::ILayoutCell* CWidgetLayoutCell::GetCurrentCell()
{
    return m_inner.GetCurrentCell();
}

void CWidgetLayoutCell::Clear()
{
    m_inner.Clear();
}

void CWidgetLayoutCell::SetInternalAlign(const int align[2])
{
    m_inner.SetInternalAlign(align);
}

void CWidgetLayoutCell::SetInternalHAlign(int align)
{
    m_inner.SetInternalHAlign(align);
}

int CWidgetLayoutCell::GetInternalHAlign() const
{
    return m_inner.GetInternalHAlign();
}

void CWidgetLayoutCell::SetInternalVAlign(int align)
{
    m_inner.SetInternalVAlign(align);
}

int CWidgetLayoutCell::GetInternalVAlign() const
{
    return m_inner.GetInternalVAlign();
}

void CWidgetLayoutCell::RemoveChildCell(Layout::ILayoutCell* cell)
{
    m_inner.RemoveCell(cell, true);
}

void CWidgetLayoutCell::SetFixedSize(const Core::C2DSize& size)
{
    // Recording that a size was chosen stops UpdateSize from putting the widget's own size over
    // it.
    m_fixedSizeSet = true;
    CGroupLayoutCell::SetFixedSize(size);
}

void CWidgetLayoutCell::FitToWidget()
{
    m_fixedSizeSet = true;
    StoreFixedSize(m_widget->GetSize());
    SetAutoSize(false);
    Update();
}

void CWidgetLayoutCell::SetWidgetVisible(bool visible)
{
    m_widgetVisible = visible;
    // The widget appears only when it is asked to and the cell is displayed; Arrange applies the
    // same rule again.
    m_widget->Show(visible && IsDisplayed());
}

void CWidgetLayoutCell::UpdateSize()
{
    // Measuring is from scratch only when something changed: the border added below must not be added twice.
    if (!IsDirty())
        return;
    // On the first measurement with no size chosen, the widget's current size becomes the fixed
    // size.
    if (!m_fixedSizeSet)
    {
        m_fixedSizeSet = true;
        StoreFixedSize(m_widget->GetSize());
    }
    CGroupLayoutCell::UpdateSize();
    const Core::C2DRectangle client = m_widget->GetClientRect();
    const Core::C2DSize frame = m_widget->GetSize();
    Core::C2DSize size = GetSize();
    if (GetAutoWidth())
        size.width = Layout::SaturateLayoutSum(int64_t{frame.width} - client.width - client.x + size.width);
    if (GetAutoHeight())
        size.height =
            Layout::SaturateLayoutSum(int64_t{frame.height} - client.height - client.y + size.height);
    SetSize(size);
    ClearDirty();
}

void CWidgetLayoutCell::Arrange(const Core::C2DPoint& position)
{
    m_widget->Show(m_widgetVisible && IsDisplayed());
    int64_t x = position.x, y = position.y;
    // Only a widget with its own native view inside a container is moved by the container's
    // position in its host.
    if (m_widget->GetNativeView() != nullptr && m_parentWidget != nullptr)
    {
        const Core::C2DPoint host = m_parentWidget->GetPositionInHost();
        x += host.x;
        y += host.y;
    }
    if (IWidget* nativeParent = m_widget->GetParent())
    {
        // The position is then taken relative to the native parent's client area.
        const Core::C2DRectangle client = nativeParent->GetClientRect();
        x -= client.x;
        y -= client.y;
    }
    m_widget->SetPosition(Core::C2DPoint(Layout::SaturateLayoutSum(x), Layout::SaturateLayoutSum(y)));
    m_widget->SetSize(GetSize());
    // The inner group fills the client area and the outer group lays it out from (0,0), so
    // children are placed in the widget's own coordinates; the cell's own position is stored last.
    m_inner.SetSize(m_widget->GetClientSize());
    CGroupLayoutCell::Arrange(Core::C2DPoint(0, 0));
    SetPosition(position);
}

} // namespace Orvik::GUI
