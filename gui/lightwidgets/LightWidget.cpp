/*
 * Keeps a tree of light widgets drawn inside a native host widget: each widget knows its parent
 * and its children in drawing order, and caches the host and input manager of its tree. AddChild,
 * RemoveChild and SetParent call one another until both sides agree, and owned children are
 * released with their parent. A repaint request climbs through InvalidateRect and
 * InvalidateInShownTree, offset and clipped at each level and reduced by opaque siblings above,
 * until the host repaints. Input reaches a widget through its light mouse and keyboard targets,
 * which update state and focus, forward to the widget's own targets and notify native-event
 * listeners. CRecursiveGraphics draws a widget with its subtree, optionally through a cached
 * bitmap.
 */
#include "gui/lightwidgets/LightWidget.h"

#include "core/iterators/StdIterator.h"
#include "core/numbers/FloatToInt.h"
#include "graphics/bitmaps/Bitmap.h"
#include "graphics/regions/Simple2DRegion.h"
#include "graphics/surfaces/DrawSurface.h"
#include "gui/Cursor.h"
#include "gui/ResourcesManager.h"
#include "gui/osx/OSXGUIUtils.h"

#include <algorithm>
#include <memory>

namespace Orvik::GUI
{

namespace
{

struct ChildConverter
{
    // Lets the generic iterator yield each child entry as a reference to the widget its record
    // holds.
    template <class Position> static ILightWidget& Convert(const Position& position)
    {
        return *position->record.Get();
    }
};

Core::C2DRectangle RectOf(const Core::C2DPoint& position, const Core::C2DSize& size)
{
    return Core::C2DRectangle(position, size);
}

bool IsEmpty(const Core::C2DRectangle& rectangle)
{
    return rectangle.width == 0 || rectangle.height == 0;
}

} // namespace

// ---- construction ----

CLightWidget::CLightWidget() : CLightWidget(true, true, true) {}

// The cursor starts as a system cursor the widget owns and deletes. The redraw command forwards
// its graphics' redraw requests to InvalidateRect, and the resize command repaints the whole
// widget when its size changes.
CLightWidget::CLightWidget(bool visible, bool enabled, bool mouseSensitive)
    : m_visible(visible), m_enabled(enabled), m_mouseSensitive(mouseSensitive),
      m_cursor(CResourcesManager::Instance().CreateSystemCursor(0)), m_lightMouseTarget(*this),
      m_lightKeyboardTarget(*this), m_recursiveGraphics(*this),
      m_redrawCommand(this, &IWidgetBase::InvalidateRect), m_resizeCommand(this, &CLightWidget::Invalidate)
{
}

CLightWidget::~CLightWidget()
{
    // The input manager is read before the children are released, while the tree still reaches it.
    IInputManager* manager = GetInputManager();
    // A widget deleted as an owned child of a released parent had its subtree forgotten by that
    // parent already; any other widget forgets its whole subtree here.
    if (m_releasedWithParent)
    {
        // The subtree was forgotten with the parent; only a reference taken to this widget since can remain.
        if (manager != nullptr)
            manager->Forget(this);
    }
    else
    {
        ForgetInTree(manager);
    }
    // The subtree has been forgotten by this point, so children are released without asking the
    // input manager again.
    ReleaseChildren(true);
    delete m_cursor;
}

void CLightWidget::ConnectGraphics()
{
    // Each subclass calls this once its graphics exist, because GetGraphics is virtual and a base
    // constructor would not reach the subclass's version. For the same reason DisconnectGraphics
    // must run in the subclass's destructor.
    Graphics::I2DGraphics* graphics = GetGraphics();
    graphics->GetRedrawEvent()->AddListener(&m_redrawCommand);
    graphics->GetSizeChangedEvent()->AddListener(&m_resizeCommand);
}

void CLightWidget::DisconnectGraphics()
{
    Graphics::I2DGraphics* graphics = GetGraphics();
    Core::TIArgCommand<const Core::C2DRectangle&>* redraw = &m_redrawCommand;
    graphics->GetRedrawEvent()->RemoveListener(redraw);
    graphics->GetSizeChangedEvent()->RemoveListener(&m_resizeCommand);
}

// ---- tree ----

CLightWidget::CChild::CChild(ILightWidget* widget, int owned, uint64_t order)
    : record(widget, owned), light(dynamic_cast<CLightWidget*>(widget)), order(order)
{
}

CLightWidget::Children::iterator CLightWidget::Find(ILightWidget* child)
{
    // A CLightWidget that this widget lists is found at once, because the child keeps an iterator
    // to its own entry. Other widgets are searched for one by one; end means the widget is not a
    // child.
    if (auto* light = dynamic_cast<CLightWidget*>(child))
        return light->m_recordHolder == this ? light->m_record : m_children.end();
    return std::find_if(m_children.begin(), m_children.end(),
                        [child](const CChild& entry) { return entry.record.Get() == child; });
}

Core::C2DRectangle CLightWidget::ChildRect(const ILightWidget& child) const
{
    return RectOf(child.GetPosition(), child.GetSize());
}

Core::C2DRectangle CLightWidget::OwnRect() const
{
    return RectOf(Core::C2DPoint(0, 0), GetSize());
}

void CLightWidget::AddChild(ILightWidget* child, bool owned)
{
    // Null and self are ignored. For a CLightWidget child, SetParent calls back into AddChild on
    // this widget, and that inner call creates the entry. This outer call then finds the entry and
    // only updates the owned flag.
    if (child == nullptr || child == this)
        return;
    child->SetParent(this, owned);
    auto found = Find(child);
    if (found != m_children.end())
    {
        found->record.SetOwned(owned ? 1 : 0);
        return;
    }
    // Each entry gets a larger order than any before it, so later children are drawn above earlier
    // ones, and m_mayCover, keyed by order, lists siblings from bottom to top.
    m_children.emplace_back(child, owned ? 1 : 0, ++m_lastOrder);
    CChild& entry = m_children.back();
    m_mayCover.emplace(entry.order, &entry);
    // A light child records which parent holds its entry and where, which lets Find and
    // ExcludeSiblingsAbove skip any search; it starts out as a possible cover for its siblings
    // below.
    if (CLightWidget* light = entry.light)
    {
        light->m_recordHolder = this;
        light->m_record = std::prev(m_children.end());
        light->m_coversNothing = false;
    }
    // Repaints the area the new child occupies, in this widget's coordinates.
    InvalidateRect(ChildRect(*child));
}

void CLightWidget::SetParent(ILightWidget* parent, bool owned)
{
    // The parent member is set before the old parent removes this widget, so that parent's
    // RemoveChild does not find this widget still naming it and call SetParent back. AddChild on
    // the new parent then calls this method again, which finds the parent already set.
    if (parent != m_parent)
    {
        ILightWidget* previous = m_parent;
        SetParentMember(parent);
        if (previous != nullptr)
            previous->RemoveChild(this);
        // RemoveChild told this widget its parent is now null; the new parent stands.
        SetParentMember(parent);
        if (parent != nullptr)
            parent->AddChild(this, owned);
    }
    // A widget in a tree keeps no host of its own. A root that had a host or input manager loses
    // them here, and UpdateTreeHost passes the nulls down its subtree; a widget with a parent
    // takes its host from that parent through SetParentMember.
    const bool rootHostChanged = m_parent == nullptr && (m_host != nullptr || m_inputManager != nullptr);
    m_host = nullptr;
    m_inputManager = nullptr;
    if (rootHostChanged)
        UpdateTreeHost();
}

void CLightWidget::SetParentMember(ILightWidget* parent)
{
    if (parent == m_parent)
        return;
    // Every parent change made here is followed by refreshing the cached host of this widget's
    // subtree.
    m_parent = parent;
    m_lightParent = dynamic_cast<CLightWidget*>(parent);
    UpdateTreeHost();
}

void CLightWidget::UpdateTreeHost()
{
    // A root caches its own host and manager. A child of a CLightWidget whose cache is known
    // copies that cache. Under any other parent the cache is marked unknown, and GetHostWidget and
    // GetInputManager ask the parent each time.
    if (m_parent == nullptr)
    {
        m_treeHostKnown = true;
        m_treeHost = m_host;
        m_treeInputManager = m_inputManager;
    }
    else if (m_lightParent != nullptr && m_lightParent->m_treeHostKnown)
    {
        m_treeHostKnown = true;
        m_treeHost = m_lightParent->m_treeHost;
        m_treeInputManager = m_lightParent->m_treeInputManager;
    }
    else
    {
        m_treeHostKnown = false;
        m_treeHost = nullptr;
        m_treeInputManager = nullptr;
    }
    // Only light children that still name this widget as parent follow; a child let go without
    // deletion has no parent and keeps its own state.
    for (CChild& entry : m_children)
    {
        if (entry.light != nullptr && entry.light->m_lightParent == this)
            entry.light->UpdateTreeHost();
    }
}

bool CLightWidget::RemoveChild(ILightWidget* child)
{
    // Returns whether the child was owned, so a caller such as BringToFront can add it back the
    // same way. The child's subtree is forgotten by the input manager first, unless the child is
    // only being reordered.
    auto found = Find(child);
    if (found == m_children.end())
        return false;
    const bool owned = found->record.GetOwned() == 1;
    CLightWidget* light = found->light;
    if (light != nullptr)
        light->ForgetInTree(GetInputManager());
    // The record gives up ownership before its entry is erased; the caller learns from the return
    // value what the child was.
    found->record.SetOwned(0);
    if (light != nullptr && light->m_recordHolder == this)
        light->m_recordHolder = nullptr;
    m_mayCover.erase(found->order);
    m_children.erase(found);
    // Only a child that still names this widget as parent is detached, which stops the call from
    // coming back when SetParent itself started the removal.
    if (child->GetParent() == this)
        child->SetParent(nullptr, true);
    // The child's position and size are still readable, so the area it left is repainted.
    InvalidateRect(ChildRect(*child));
    return owned;
}

void CLightWidget::RemoveAllChildren()
{
    ReleaseChildren(false);
}

void CLightWidget::ReleaseChildren(bool forgotten)
{
    Children children;
    // The list and the cover map are emptied before any child is touched, so code run while
    // children are let go sees no children here.
    children.swap(m_children);
    m_mayCover.clear();
    for (CChild& entry : children)
    {
        // Every light child first stops pointing at its entry, so none of them looks for siblings
        // in a list that no longer holds it.
        if (entry.light != nullptr && entry.light->m_recordHolder == this)
            entry.light->m_recordHolder = nullptr;
    }
    for (CChild& entry : children)
    {
        ILightWidget* child = entry.record.Get();
        // While this widget is deleted with its parent, the parent has repainted its whole area already.
        if (!m_releasedWithParent)
            InvalidateRect(ChildRect(*child));
        if (CLightWidget* light = entry.light)
        {
            // forgotten is true when called from the destructor, which has already forgotten the
            // whole subtree.
            if (!forgotten)
                light->ForgetInTree(GetInputManager());
            // An owned light child is marked so its own destructor forgets only itself and does
            // not repaint its children's areas again.
            if (entry.record.GetOwned() == 1)
                light->m_releasedWithParent = true;
            else
                // A child let go without being deleted must not point at the parent that dropped it.
                light->SetParentMember(nullptr);
        }
        entry.record.Set(nullptr, 0);
    }
}

void CLightWidget::SetHostWidget(IWidget* host, IInputManager* inputManager)
{
    // Makes this widget a root under a native host. The parent member is nulled before RemoveChild
    // so the parent does not call SetParent back, and it is nulled again afterwards.
    if (m_parent != nullptr)
    {
        ILightWidget* parent = m_parent;
        SetParentMember(nullptr);
        parent->RemoveChild(this);
        SetParentMember(nullptr);
    }
    // UpdateTreeHost then hands the new host and input manager to the whole subtree.
    m_host = host;
    m_inputManager = inputManager;
    UpdateTreeHost();
}

void CLightWidget::BringToFront()
{
    if (m_parent == nullptr)
        return;
    ILightWidget* parent = m_parent;
    // Moving in the list is no departure from the tree: focus and capture stay.
    m_reordering = true;
    // Removing the widget and adding it again gives it the largest order among its siblings, so it
    // is drawn last and covers the others.
    const bool owned = parent->RemoveChild(this);
    parent->AddChild(this, owned);
    m_reordering = false;
    if (IsShown())
        Invalidate();
}

void CLightWidget::ForgetInTree(IInputManager* manager)
{
    // Removes this widget and every descendant from the input manager. Non-light children are
    // forgotten without descending into them, and nothing happens without a manager or during a
    // reorder.
    if (manager == nullptr || m_reordering)
        return;
    manager->Forget(this);
    for (CChild& entry : m_children)
    {
        if (entry.light != nullptr)
            entry.light->ForgetInTree(manager);
        else
            manager->Forget(entry.record.Get());
    }
}

Containers::TI2WaysIterator<ILightWidget>* CLightWidget::GetChildren()
{
    // The caller owns the returned iterator and must delete it; it walks the children in drawing
    // order, bottom first.
    return new Containers::TStd2WaysIterator<ILightWidget, Children, ChildConverter>(&m_children);
}

IWidget* CLightWidget::GetHostWidget() const
{
    // A root answers with its own host; a child uses the tree cache when it is known and otherwise
    // asks its parent, which may be a widget of another kind.
    if (m_parent == nullptr)
        return m_host;
    return m_treeHostKnown ? m_treeHost : m_parent->GetHostWidget();
}

IInputManager* CLightWidget::GetInputManager() const
{
    if (m_parent == nullptr)
        return m_inputManager;
    return m_treeHostKnown ? m_treeInputManager : m_parent->GetInputManager();
}

// ---- properties ----

Cocoa::id CLightWidget::GetNativeWindow() const
{
    IWidget* host = GetHostWidget();
    return host != nullptr ? host->GetNativeWindow() : nullptr;
}

bool CLightWidget::IsShown() const
{
    if (!m_visible)
        return false;
    IWidget* host = GetHostWidget();
    return host != nullptr && host->IsShown();
}

void CLightWidget::Show(bool visible)
{
    // The area is repainted before hiding, while the widget still counts as shown, and again after
    // showing. MayCoverAgain puts the widget back among possible covers, so ExcludeSiblingsAbove
    // tests it anew.
    if (visible == m_visible)
        return;
    if (m_visible)
        Invalidate();
    m_visible = visible;
    MayCoverAgain();
    if (m_visible)
        Invalidate();
    m_visibilityChangedEvent.Notify();
}

void CLightWidget::SetPosition(const Core::C2DPoint& position)
{
    // Both the old and the new area are repainted when the widget is shown; a hidden widget just
    // moves. Listeners hear only of real changes.
    if (!position.Differs(m_position))
        return;
    if (IsShown())
    {
        Invalidate();
        m_position = position;
        Invalidate();
    }
    else
    {
        m_position = position;
    }
    m_positionChangedEvent.Notify();
}

void CLightWidget::Move(const Core::C2DPoint& delta)
{
    // A move by (0,0) does nothing; otherwise it goes through SetPosition, e.g. (10,20) moved by
    // (5,-5) ends at (15,15).
    if (delta.x == 0 && delta.y == 0)
        return;
    Core::C2DPoint position = m_position;
    position.Offset(delta);
    SetPosition(position);
}

bool CLightWidget::IsTransparent() const
{
    const Graphics::I2DGraphics* graphics = GetConstGraphics();
    // Any opacity below 1 counts as transparent even when the graphics have no transparency.
    return const_cast<Graphics::I2DGraphics*>(graphics)->HasTransparency() || m_opacity < 1.0f;
}

void CLightWidget::SetOpacity(float opacity)
{
    // Returns on equal values and also on NaN, for which both comparisons are false, so NaN is
    // never stored.
    if (!(opacity < m_opacity || opacity > m_opacity))
        return;
    m_opacity = opacity;
    // A widget made opaque again must be listed as a possible cover once more.
    MayCoverAgain();
    if (IsShown())
        Invalidate();
    m_opacityChangedEvent.Notify();
}

void CLightWidget::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    UpdateState();
    m_enableChangedEvent.Notify();
}

void CLightWidget::SetCursor(ICursor* cursor)
{
    // The widget owns m_cursor: the old one is deleted and a clone of the given cursor kept, so
    // the caller keeps its own; null leaves no cursor.
    delete m_cursor;
    m_cursor = cursor != nullptr ? cursor->Clone() : nullptr;
}

Core::C2DPoint CLightWidget::GetPositionInHost() const
{
    // Adds the positions of all ancestors, e.g. a widget at (5,5) in a root parent at (10,0) is at
    // (15,5).
    Core::C2DPoint position = m_position;
    if (m_parent != nullptr)
        position.Offset(m_parent->GetPositionInHost());
    return position;
}

Core::C2DPoint CLightWidget::GetScreenPosition()
{
    return GetLightWidgetScreenPosition(*this);
}

bool CLightWidget::HitTest(const Core::C2DPoint& point)
{
    // Only this widget's own graphics are tested; CRecursiveGraphics::HitTest also tests children.
    return GetGraphics()->HitTest(point);
}

const Graphics::I2DGraphics* CLightWidget::GetConstGraphics() const
{
    return const_cast<CLightWidget*>(this)->GetGraphics();
}

void CLightWidget::SetSize(const Core::C2DSize& size)
{
    GetGraphics()->SetSize(size);
}

Core::C2DSize CLightWidget::GetSize() const
{
    return GetConstGraphics()->GetSize();
}

void CLightWidget::SetBuffered(bool buffered)
{
    m_recursiveGraphics.SetBuffered(buffered);
}

// ---- state and focus ----

void CLightWidget::UpdateState()
{
    // Disabled beats mouse over, which beats focus, e.g. a focused widget under the mouse is in
    // the mouse-over state.
    IWidgetBase::EWidgetState state = IWidgetBase::kNormal;
    if (!IsEnabled())
        state = IWidgetBase::kDisabled;
    else if (IsMouseOver())
        state = IWidgetBase::kMouseOver;
    else if (HasFocus())
        state = IWidgetBase::kFocus;
    m_state.SetValue(state);
}

void CLightWidget::SetFocus(bool focus)
{
    IInputManager* manager = GetInputManager();
    // Without an input manager nothing changes. Clearing focus takes it away only when this widget
    // holds it, leaving another widget's focus alone.
    if (manager == nullptr)
        return;
    if (focus)
        manager->SetFocus(this);
    else if (manager->GetFocus() == this)
        manager->SetFocus(nullptr);
}

bool CLightWidget::HasFocus() const
{
    IInputManager* manager = GetInputManager();
    return manager != nullptr && manager->GetFocus() == this;
}

void CLightWidget::SetAutoFocus(bool autoFocus)
{
    if (autoFocus == m_lightMouseTarget.autoFocus)
        return;
    m_lightMouseTarget.autoFocus = autoFocus;
    // Switching auto focus on while the mouse is already over the widget gives it focus at once.
    if (autoFocus && IsMouseOver())
        SetFocus(true);
}

void CLightWidget::GiveFocusOnEntry()
{
    if (!IsAutoFocus())
        return;
    // Focus on entry is taken only when the host lies in the key window.
    IWidget* host = GetHostWidget();
    if (host != nullptr && IsInKeyWindow(*host))
        SetFocus(true);
}

void CLightWidget::NotifyNativeEvent(const IEvent& event)
{
    m_nativeEventProvider.Notify(event);
}

// ---- input pre-processing ----

void CLightWidget::CLightMouseTarget::SetMouseOver(bool over)
{
    // Each change of mouse over recomputes the widget's state.
    mouseOver = over;
    widget->UpdateState();
}

void CLightWidget::CLightMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    // State comes first, then the widget's own target, then native-event listeners, and focus
    // last, so the handler runs before the widget takes focus.
    SetMouseOver(true);
    widget->GetMouseTarget()->OnLeftButtonDown(event);
    widget->NotifyNativeEvent(event);
    widget->SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    SetMouseOver(true);
    widget->GetMouseTarget()->OnRightButtonDown(event);
    widget->NotifyNativeEvent(event);
    widget->SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    SetMouseOver(true);
    widget->GetMouseTarget()->OnMouseEnter(event);
    widget->NotifyNativeEvent(event);
    // Entry also notifies mouse-over listeners and may take focus when auto focus is on.
    widget->m_mouseOverChangedEvent.Notify();
    widget->GiveFocusOnEntry();
}

void CLightWidget::CLightMouseTarget::OnMouseOver(const IMouseEvent& event)
{
    SetMouseOver(true);
    widget->GetMouseTarget()->OnMouseOver(event);
    widget->NotifyNativeEvent(event);
    widget->m_mouseOverPositionEvent.Notify(event.GetPosition());
}

void CLightWidget::CLightMouseTarget::OnMouseLeave(const IEvent& event)
{
    // Mouse over is cleared before the handlers run, so they see the state without it.
    SetMouseOver(false);
    widget->GetMouseTarget()->OnMouseLeave(event);
    widget->NotifyNativeEvent(event);
    widget->m_mouseOverChangedEvent.Notify();
}

// The other mouse events are forwarded unchanged and then reported to native-event listeners; they
// leave state and focus as they are.
#define ORVIK_LIGHT_MOUSE_PASS(Call, EventType)                                                              \
    void CLightWidget::CLightMouseTarget::Call(const EventType& event)                                       \
    {                                                                                                        \
        widget->GetMouseTarget()->Call(event);                                                               \
        widget->NotifyNativeEvent(event);                                                                    \
    }

ORVIK_LIGHT_MOUSE_PASS(OnLeftButtonUp, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnLeftClick, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnLeftDoubleClick, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnRightButtonUp, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnRightClick, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnRightDoubleClick, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnMouseMove, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnMouseDrag, IMouseEvent)
ORVIK_LIGHT_MOUSE_PASS(OnMouseWheel, IMouseWheelEvent)
#undef ORVIK_LIGHT_MOUSE_PASS

void CLightWidget::CLightKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    widget->GetKeyboardTarget()->OnKeyDown(event);
    widget->NotifyNativeEvent(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    widget->GetKeyboardTarget()->OnKeyUp(event);
    widget->NotifyNativeEvent(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyEvent(const IKeyEvent& event)
{
    widget->GetKeyboardTarget()->OnKeyEvent(event);
    widget->NotifyNativeEvent(event);
}

bool CLightWidget::CLightKeyboardTarget::AcceptsKey(const IKeyEvent& event)
{
    const bool accepts = widget->GetKeyboardTarget()->AcceptsKey(event);
    // The query is reported to listeners too, after the answer has been taken.
    widget->NotifyNativeEvent(event);
    return accepts;
}

void CLightWidget::CLightKeyboardTarget::OnSetFocus(const IEvent& event)
{
    // The state is recomputed before the handlers run, so they see the new focus state.
    widget->UpdateState();
    widget->GetKeyboardTarget()->OnSetFocus(event);
    widget->NotifyNativeEvent(event);
    widget->m_focusChangedEvent.Notify();
}

void CLightWidget::CLightKeyboardTarget::OnKillFocus(const IEvent& event)
{
    widget->UpdateState();
    widget->GetKeyboardTarget()->OnKillFocus(event);
    widget->NotifyNativeEvent(event);
    widget->m_focusChangedEvent.Notify();
}

// ---- invalidation ----

void CLightWidget::Invalidate()
{
    InvalidateRect(OwnRect());
}

void CLightWidget::MayCoverAgain()
{
    // Lists this widget again among its parent's possible covers after ExcludeSiblingsAbove
    // dropped it, but only when the parent is a CLightWidget that still holds its entry. The key
    // is the entry's order, so its place among the siblings stays the same.
    if (!m_coversNothing)
        return;
    m_coversNothing = false;
    if (m_lightParent != nullptr && m_recordHolder == m_lightParent)
        m_lightParent->m_mayCover.emplace(m_record->order, &*m_record);
}

void CLightWidget::InvalidateRect(const Core::C2DRectangle& rectangle)
{
    // Whatever asks for a repaint may have changed how the widget covers what lies below it.
    MayCoverAgain();
    if (IsEmpty(rectangle) || !IsShown())
        return;
    InvalidateInShownTree(rectangle);
}

void CLightWidget::ExcludeSiblingsAbove(Core::C2DRectangle& area) const
{
    auto exclude = [&area](ILightWidget& sibling)
    {
        if (sibling.IsVisible() && !sibling.IsTransparent())
            area.Exclude(RectOf(sibling.GetPosition(), sibling.GetSize()));
    };
    if (m_lightParent != nullptr)
    {
        // A widget its parent no longer lists (one being let go) has no siblings above it.
        if (m_recordHolder != m_lightParent)
            return;
        // Only the siblings above that may cover anything are asked. An area with no width or height stays
        // so, whatever lies above: the rest need not be asked.
        std::map<uint64_t, CChild*>& mayCover = m_lightParent->m_mayCover;
        for (auto above = mayCover.upper_bound(m_record->order); above != mayCover.end() && !IsEmpty(area);)
        {
            // Non-light siblings stay in the map and are tested every time through their
            // interface.
            CLightWidget* light = above->second->light;
            if (light == nullptr)
            {
                exclude(*above->second->record.Get());
                ++above;
                continue;
            }
            Graphics::I2DGraphics* graphics = light->GetGraphics();
            if (!light->m_visible || light->m_opacity < 1.0f || graphics->HasTransparency())
            {
                // It hides nothing until it is shown, made opaque or drawn anew: later repaints pass it by.
                light->m_coversNothing = true;
                // erase returns the next entry, so the loop goes on without stepping.
                above = mayCover.erase(above);
                continue;
            }
            area.Exclude(RectOf(light->m_position, graphics->GetSize()));
            ++above;
        }
        return;
    }
    // Under a parent of another kind, every sibling after this one in the parent's iteration is
    // tested; the iterator is owned and freed here.
    std::unique_ptr<Containers::TI2WaysIterator<ILightWidget>> siblings(m_parent->GetChildren());
    bool above = false;
    for (siblings->First(); !siblings->IsDone(); siblings->Next())
    {
        ILightWidget& sibling = siblings->GetCurrentRef();
        if (above)
            exclude(sibling);
        above = above || &sibling == this;
    }
}

void CLightWidget::InvalidateInShownTree(const Core::C2DRectangle& rectangle)
{
    // At each level the area moves into the parent's coordinates and is clipped to the parent:
    // e.g. (0,0,100,100) in a widget at (10,20) under a 50 by 50 parent becomes (10,20,40,30).
    // Light parents are reached directly, skipping their InvalidateRect and its shown test; any
    // other parent gets an ordinary InvalidateRect.
    if (m_parent != nullptr)
    {
        Core::C2DRectangle area = rectangle;
        area.Offset(m_position);
        area = area.Intersect(RectOf(Core::C2DPoint(0, 0), m_parent->GetSize()));
        // An area the parent does not show stays empty whatever siblings cover, and the parent ignores it.
        if (!IsEmpty(area))
        {
            // Siblings drawn above this widget hide what they cover when they are opaque.
            ExcludeSiblingsAbove(area);
            // The parent shares this widget's host, which is shown: only its own flag is left to test.
            if (m_lightParent == nullptr)
                m_parent->InvalidateRect(area);
            else if (!IsEmpty(area) && m_lightParent->m_visible)
                m_lightParent->InvalidateInShownTree(area);
        }
    }
    else if (rectangle.width > 0 && rectangle.height > 0)
    {
        // An area that opaque siblings covered completely needs no repaint at the host.
        m_host->InvalidateRect(rectangle);
    }
    // Listeners hear of every request in this widget's own coordinates, even when nothing reached
    // the host; the recursive graphics mark their buffer stale from this.
    m_invalidatedRectEvent.Notify(rectangle);
    m_invalidatedEvent.Notify();
}

// ---- coordinate functions ----

void LightWidgetToScreen(ILightWidget& widget, Core::C2DPoint& point)
{
    IWidget* host = widget.GetHostWidget();
    // Without a host the point stays as it is.
    if (host == nullptr)
        return;
    point.Offset(widget.GetPositionInHost());
    WidgetToScreen(*host, point);
}

Core::C2DPoint GetLightWidgetScreenPosition(ILightWidget& widget)
{
    Core::C2DPoint point(0, 0);
    LightWidgetToScreen(widget, point);
    return point;
}

Core::C2DRectangle GetLightWidgetVisibleRect(ILightWidget& widget)
{
    Core::C2DRectangle rectangle(widget.GetPosition(), widget.GetSize());
    // Each step moves the rectangle into the next ancestor's parent coordinates and clips it to
    // that ancestor, so the result is in the host's coordinates and limited to what every
    // ancestor's rectangle shows.
    for (ILightWidget* ancestor = widget.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        rectangle.Offset(ancestor->GetPosition());
        rectangle = rectangle.Intersect(Core::C2DRectangle(ancestor->GetPosition(), ancestor->GetSize()));
    }
    return rectangle;
}

// ---- recursive graphics ----

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& widget)
    : m_widget(&widget), m_invalidationCommand(this, &CRecursiveGraphics::OnWidgetInvalidated)
{
    // The graphics listen to the widget's own invalidations, which mark a buffered copy stale and
    // are passed on as redraw requests of these graphics.
    widget.m_invalidatedRectEvent.AddListener(&m_invalidationCommand);
}

CLightWidget::CRecursiveGraphics::~CRecursiveGraphics()
{
    m_widget->m_invalidatedRectEvent.RemoveListener(&m_invalidationCommand);
    delete m_buffer;
}

void CLightWidget::CRecursiveGraphics::OnWidgetInvalidated(const Core::C2DRectangle& rectangle)
{
    m_dirty = true;
    m_redrawEvent.Notify(rectangle);
}

bool CLightWidget::CRecursiveGraphics::HasTransparency()
{
    // Transparency, size and size-change events are those of the widget's own graphics; children
    // neither add to the size nor make it transparent.
    return m_widget->GetGraphics()->HasTransparency();
}

void CLightWidget::CRecursiveGraphics::SetSize(const Core::C2DSize& size)
{
    m_widget->GetGraphics()->SetSize(size);
}

Core::C2DSize CLightWidget::CRecursiveGraphics::GetSize() const
{
    return m_widget->GetSize();
}

Core::IEventProvider* CLightWidget::CRecursiveGraphics::GetSizeChangedEvent()
{
    return m_widget->GetGraphics()->GetSizeChangedEvent();
}

void CLightWidget::CRecursiveGraphics::SetBuffered(bool value)
{
    // Turning buffering off frees the bitmap; turning it on builds nothing until the next Draw.
    if (value == buffered)
        return;
    buffered = value;
    if (!value)
    {
        delete m_buffer;
        m_buffer = nullptr;
    }
}

bool CLightWidget::CRecursiveGraphics::HitTest(const Core::C2DPoint& point)
{
    // Tests the widget's own graphics first, then each child's recursive graphics in the child's
    // coordinates, e.g. point (30,30) against a child at (10,20) is tested as (20,10).
    if (m_widget->GetGraphics()->HitTest(point))
        return true;
    for (CChild& entry : m_widget->m_children)
    {
        ILightWidget* child = entry.record.Get();
        Core::C2DPoint local = point;
        local.x -= child->GetPosition().x;
        local.y -= child->GetPosition().y;
        if (child->GetRecursiveGraphics()->HitTest(local))
            return true;
    }
    return false;
}

void CLightWidget::CRecursiveGraphics::DrawContent(Graphics::IDrawSurface& surface,
                                                   const Graphics::ISimple2DRegion& region)
{
    // Draws the widget's graphics, then each visible child in list order so later ones lie on top.
    // The region is moved into each child's coordinates and cut to its rectangle, and children
    // outside it are skipped.
    m_widget->GetGraphics()->Draw(surface, &region);
    for (CChild& entry : m_widget->m_children)
    {
        ILightWidget* child = entry.record.Get();
        if (!child->IsVisible())
            continue;
        std::unique_ptr<Graphics::ISimple2DRegion> local(region.Clone());
        Core::C2DPoint offset = child->GetPosition();
        offset.Negate();
        local->Offset(offset);
        local->IntersectWithRectangle(RectOf(Core::C2DPoint(0, 0), child->GetSize()));
        if (local->IsEmpty())
            continue;
        // The surface is moved to the child and back by the negated offset, so every child starts
        // from this widget's origin.
        surface.Translate(child->GetPosition());
        child->GetRecursiveGraphics()->Draw(surface, local.get());
        surface.Translate(offset);
    }
}

void CLightWidget::CRecursiveGraphics::Draw(Graphics::IDrawSurface& surface,
                                            const Graphics::ISimple2DRegion* region)
{
    // Draws the widget and its subtree into the region, or all of it when the region is null; a
    // widget that is not visible draws nothing.
    if (!m_widget->IsVisible())
        return;
    const Core::C2DSize size = m_widget->GetSize();
    const Core::C2DRectangle whole = RectOf(Core::C2DPoint(0, 0), size);
    std::unique_ptr<Graphics::CSimple2DRegion> temporary;
    const Graphics::ISimple2DRegion* area = region;
    surface.SaveState();
    // Unbuffered drawing with a region clips to the region's bounds and draws just that region. A
    // buffer is filled for the whole widget so later partial repaints can copy from it, while the
    // surface is still clipped to the region asked for.
    if (region != nullptr && !buffered)
    {
        surface.ClipToRectangle(region->GetBounds());
    }
    else
    {
        temporary = std::make_unique<Graphics::CSimple2DRegion>(whole);
        surface.ClipToRectangle(region != nullptr ? region->GetBounds() : temporary->GetBounds());
        area = temporary.get();
    }

    // The opacity is kept as set; only the byte drawn with is limited to what a byte can say.
    const float opacity = std::clamp(m_widget->m_opacity, 0.0f, 1.0f);
    // E.g. opacity 0.5 gives 0.5 * 255 + 0.5 = 128.0, an alpha of 128.
    const int alpha = Core::FloatToInt(static_cast<double>(opacity) * 255.0 + 0.5);
    // Only fully opaque, unbuffered drawing goes straight to the surface; anything else is drawn
    // into the bitmap first so it can be blended.
    if (!buffered && alpha == 255)
    {
        DrawContent(surface, *area);
        surface.RestoreState();
        return;
    }

    // A bitmap of the wrong size is dropped; a new one starts dirty so it is filled before use.
    if (m_buffer != nullptr && m_buffer->GetSize().Differs(size))
    {
        delete m_buffer;
        m_buffer = nullptr;
    }
    if (m_buffer == nullptr)
    {
        m_dirty = true;
        m_buffer = new Graphics::CDIBBitmap(size, 32);
    }
    const bool transparent = m_widget->IsTransparent();
    if (m_dirty || !buffered)
    {
        // A transparent widget is drawn onto a cleared bitmap so pixels from an earlier drawing do
        // not show through.
        if (transparent)
            m_buffer->Clear();
        // The buffer stays dirty when no draw surface could be made, so the next Draw tries again.
        if (Graphics::IDrawSurface* bufferSurface = m_buffer->CreateDrawSurface())
        {
            DrawContent(*bufferSurface, *area);
            delete bufferSurface;
            m_dirty = false;
        }
    }
    // Only the part of the bitmap inside the region's bounds is copied, to the same place on the
    // surface; with no region, the whole widget is.
    const Core::C2DRectangle copy = region != nullptr ? region->GetIntersectionBounds(whole) : whole;
    const Core::C2DPoint at(copy.x, copy.y);
    const Core::C2DSize extent(copy.width, copy.height);
    // Transparent content is blended with the computed alpha; opaque content is copied as it is.
    if (transparent)
        surface.DrawBitmapAlpha(*m_buffer, at, at, extent, static_cast<uint8_t>(alpha));
    else
        surface.DrawBitmap(*m_buffer, at, at, extent);
    surface.RestoreState();
}

} // namespace Orvik::GUI
