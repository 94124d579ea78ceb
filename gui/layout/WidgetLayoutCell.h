#pragma once

#include "gui/GUIObject.h"
#include "gui/layout/GroupLayoutCell.h"

namespace Orvik::GUI
{

// Joins a native widget to the layout engine. The cell is an outer group holding exactly one inner group,
// which holds the cells of the widget's children and is placed at the origin of the widget's client area, so
// the children are laid out in the widget's own coordinates. The cell keeps the widget's size until automatic
// sizing is switched on; it places, sizes, shows and hides the widget when arranged. It does not own the
// widget. GUI thread only.
class CWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    CWidgetLayoutCell(IWidget& widget, int hMargin, int vMargin, int spacing, int layoutType);
    ~CWidgetLayoutCell() override;

    // The enclosing container widget, whose position in the window offsets widgets that have a native view.
    void SetParentWidget(IWidgetBase* container) { m_parentWidget = container; }

    // The children's operations reach the inner group.
    Layout::ILayoutOptions* AddCell(Layout::ILayoutCell* cell, const Layout::CLayoutOptions& options,
                                    bool owned) override;
    void RemoveCell(Layout::ILayoutCell* cell, bool deleteOwned) override;
    void SetCurrentCell(Layout::ILayoutCell* cell) override;
    Layout::ILayoutCell* GetCurrentCell() override;
    void Clear() override;
    void SetInternalAlign(const int align[2]) override;
    void SetInternalHAlign(int align) override;
    int GetInternalHAlign() const override;
    void SetInternalVAlign(int align) override;
    int GetInternalVAlign() const override;
    // Removes the cell from the inner group, deleting it when owned.
    virtual void RemoveChildCell(Layout::ILayoutCell* cell);

    void SetFixedSize(const Core::C2DSize& size) override;
    // Takes the widget's current size as the fixed size, with automatic sizing off, and updates.
    void FitToWidget();
    // Shows or hides the widget while the cell keeps its place.
    virtual void SetWidgetVisible(bool visible);
    virtual bool GetWidgetVisible() const { return m_widgetVisible; }

    void UpdateSize() override;
    void Arrange(const Core::C2DPoint& position) override;

    Layout::CGroupLayoutCell& GetInnerGroup() { return m_inner; }

private:
    IWidget* m_widget;
    IWidgetBase* m_parentWidget = nullptr;
    Layout::CGroupLayoutCell m_inner;
    bool m_fixedSizeSet = false;
    bool m_widgetVisible;
};

} // namespace Orvik::GUI
