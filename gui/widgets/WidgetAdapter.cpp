#include "gui/widgets/WidgetAdapter.h"

#include "core/threads/AutoLock.h"
#include "core/threads/CriticalSection.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXGUIUtils.h"
#include "platform/appkit/foundation/NSThread.h"

#include <unordered_map>

namespace Orvik::GUI
{

using namespace Cocoa;

namespace
{

// Adopted views and their adapters; neither is owned.
struct CAdapterMap
{
    std::unordered_map<id, CWidgetAdapter*> adapters;
    System::CCriticalSection lock;
};

CAdapterMap& TheAdapterMap()
{
    static CAdapterMap map;
    return map;
}

// Made at load so that it outlives the adapters, which leave it as they are given back.
[[maybe_unused]] CAdapterMap& g_adapterMapAtLoad = TheAdapterMap();

void EraseAdopted(id view, CWidgetAdapter* adapter)
{
    CAdapterMap& map = TheAdapterMap();
    Core::CAutoLock lock(&map.lock);
    auto it = map.adapters.find(view);
    if (it != map.adapters.end() && it->second == adapter)
    {
        map.adapters.erase(it);
    }
}

} // namespace

CObjectAdapterList& GetWidgetAdapterList()
{
    // The class registry and the map must outlive the list, whose destruction gives every view back: they
    // are constructed first, so they are destroyed after it.
    CObjCClassRegistry::Instance();
    TheAdapterMap();
    static CObjectAdapterList list;
    return list;
}

CWidgetAdapter* FindAdoptedWidget(Cocoa::id view)
{
    if (!view)
    {
        return nullptr;
    }
    CAdapterMap& map = TheAdapterMap();
    Core::CAutoLock lock(&map.lock);
    auto it = map.adapters.find(view);
    return it == map.adapters.end() ? nullptr : it->second;
}

IWidget* GetOrCreateWidget(Cocoa::id view)
{
    if (!view)
    {
        return nullptr;
    }
    if (IWidget* widget = GetWidgetObject(view))
    {
        return widget;
    }
    return new CWidgetAdapter(view);
}

CWidgetAdapter::CWidgetAdapter(Cocoa::id view)
{
    Adopt(view);
    m_lastSize = GetSize();
    GetWidgetAdapterList().Add(this);
}

CWidgetAdapter::~CWidgetAdapter()
{
    GetWidgetAdapterList().Remove(this);
    // An adopted view is never removed from its superview by the toolkit: give it back instead.
    if (m_view)
    {
        Detach();
    }
}

void CWidgetAdapter::Adopt(Cocoa::id view)
{
    if (GetWidgetObject(view))
    {
        return;
    }
    m_view = AsNSView(view);
    if (m_view)
    {
        m_focusable = OSX::kCanBecomeKeyView(m_view) != NO;
        if (Class adapterClass = GetOrCreateClass(object_getClass(m_view), "GUIWidgetAdapter"))
        {
            SetObjectClass(m_view, adapterClass);
        }
        else
        {
            // No class to intercept the view with: leave it untouched and hold nothing.
            m_view = nullptr;
            m_nativeSuperclass = nullptr;
        }
        BindToCurrentThread();
    }
    StartNotifications();
    if (m_view)
    {
        CAdapterMap& map = TheAdapterMap();
        Core::CAutoLock lock(&map.lock);
        map.adapters.emplace(m_view, this);
    }
}

void CWidgetAdapter::RestoreView()
{
    if (m_view && m_nativeSuperclass)
    {
        SetObjectClass(m_view, m_nativeSuperclass);
    }
    EraseAdopted(m_view, this);
}

void CWidgetAdapter::Detach()
{
    StopNotifications();
    RestoreView();
    m_view = nullptr;
    m_nativeSuperclass = nullptr;
}

void CWidgetAdapter::OnNativeDestroy(INativeEvent& event)
{
    RestoreView();
    CWidgetBase::OnNativeDestroy(event);
    m_view = nullptr;
    GetWidgetAdapterList().Remove(this);
    delete this;
}

void CWidgetIterator::MoveTo(int index)
{
    m_index = index;
    m_pCurrent = nullptr;
    Cocoa::id view = m_pWidget ? m_pWidget->GetNativeView() : nullptr;
    if (!view || index < 0)
    {
        return;
    }
    Cocoa::id subviews = OSX::kSubviews(view);
    if (static_cast<NSUInteger>(index) < OSX::kCount(subviews))
    {
        m_pCurrent = GetOrCreateWidget(OSX::kObjectAtIndex(subviews, static_cast<NSUInteger>(index)));
    }
}

void CWidgetIterator::Last()
{
    Cocoa::id view = m_pWidget ? m_pWidget->GetNativeView() : nullptr;
    MoveTo(view ? static_cast<int>(OSX::kCount(OSX::kSubviews(view))) - 1 : -1);
}

} // namespace Orvik::GUI
