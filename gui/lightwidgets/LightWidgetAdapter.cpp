/*
 * Ties one light-widget root to a native widget. The constructor hands the root this adapter as
 * its host, along with m_input's manager, subscribes to the root's enable and graphics-size
 * events, and copies both values into the native widget. Size and enabled state then flow both
 * ways: OnSize and OnEnable push native changes down to the root, and the two commands pull the
 * root's changes up. Hit testing, the cursor and the graphics are answered from the root's tree.
 */
#include "gui/lightwidgets/LightWidgetAdapter.h"

namespace Orvik::GUI
{

// root must not be null: the initializer list already dereferences it to build m_input.
CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, bool owned)
    : CWidgetEventsTarget(&CWidget::GetEventsTarget()), m_root(root, owned ? 1 : 0), m_input(*this, *root),
      m_sizeCommand(this, &CLightWidgetAdapter::OnRootGraphicsSizeChanged),
      m_enableCommand(this, &CLightWidgetAdapter::OnRootEnableChanged)
{
    SetOffscreenMode(kOffscreenBitmap);
    root->SetHostWidget(this, &m_input.GetInputManager());
    root->GetEnableChangedEvent()->AddListener(&m_enableCommand);
    root->GetGraphics()->GetSizeChangedEvent()->AddListener(&m_sizeCommand);
    // The native widget starts at the root's size; later root resizes arrive through
    // m_sizeCommand.
    CWidget::SetSize(root->GetGraphics()->GetSize());
    Enable(root->IsEnabled());
}

CLightWidgetAdapter::~CLightWidgetAdapter()
{
    ILightWidget* root = m_root.Get();
    // The listeners are removed first, so that deleting or detaching the root below cannot call
    // back into this half-destroyed adapter.
    root->GetEnableChangedEvent()->RemoveListener(&m_enableCommand);
    root->GetGraphics()->GetSizeChangedEvent()->RemoveListener(&m_sizeCommand);
    if (m_root.GetOwned() == 1)
    {
        // Deleted while the input manager it forgets itself in is still alive.
        m_root.Set(nullptr, 0);
    }
    else
    {
        // A root that lives on must not keep pointing at a dead host.
        root->SetHostWidget(nullptr, nullptr);
    }
}

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_root.Get()->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

void CLightWidgetAdapter::SetCursor(ICursor* cursor)
{
    m_root.Get()->SetCursor(cursor);
}

ICursor* CLightWidgetAdapter::GetCursor()
{
    // Only the widget that last received an entry counts, so a cursor set on the root through
    // SetCursor shows only while the root itself is under the pointer.
    ILightWidget* hover = m_input.GetHover();
    return hover != nullptr ? hover->GetCursor() : nullptr;
}

bool CLightWidgetAdapter::HitTestContent(const Core::C2DPoint& point)
{
    // The adapter's own sensitivity gates the tree search; FindWidgetAt then applies each widget's
    // visibility, enabled state and sensitivity.
    return IsMouseSensitive() && FindWidgetAt(*m_root.Get(), point) != nullptr;
}

Graphics::I2DGraphics* CLightWidgetAdapter::GetGraphics()
{
    return m_root.Get() != nullptr ? m_root.Get()->GetRecursiveGraphics() : nullptr;
}

void CLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    m_root.Get()->GetGraphics()->SetSize(event.GetSize());
    CWidgetEventsTarget::OnSize(event);
}

void CLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    m_root.Get()->Enable(event.IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

void CLightWidgetAdapter::OnRootGraphicsSizeChanged()
{
    SetSize(m_root.Get()->GetGraphics()->GetSize());
}

void CLightWidgetAdapter::OnRootEnableChanged()
{
    Enable(m_root.Get()->IsEnabled());
}

} // namespace Orvik::GUI
