#pragma once

#include "gui/osx/ObjCClasses.h"
#include "gui/widgets/WidgetBase.h"

namespace Orvik::GUI
{

// A widget for a Cocoa view the toolkit did not make (a host's view, a window's content view, a subview of a
// foreign view). Adopting re-classes the view to a run-time subclass of its own class, so that its calls
// reach the toolkit while everything still runs the view's own behaviour by default; Detach, the view's
// dealloc or the library's unload give the view its class back. Nobody deletes an adapter: it belongs to the
// widget adapter list and deletes itself when its view is deallocated. User-interface thread, except the
// adapter map, which has its own lock.
class CWidgetAdapter : public CWidgetBase, public virtual IObjectAdapter
{
public:
    explicit CWidgetAdapter(Cocoa::id view);
    ~CWidgetAdapter() override;

    void NoOperation() override {}
    void SetOffscreenMode(int) override {}
    void OnNativeDestroy(INativeEvent& event) override;
    // Gives the adopted view back unchanged: its former class, no map entry, no observers. No event fires.
    void Detach() override;

private:
    void Adopt(Cocoa::id view);
    void RestoreView();
};

// The widget of a view: the toolkit widget attached to it, or a new adapter for a foreign view (not owned by
// the caller). Null for a null view; an object that is no view gets an adapter that holds nothing.
IWidget* GetOrCreateWidget(Cocoa::id view);
// The adapter entered for the view, or null. Any thread.
CWidgetAdapter* FindAdoptedWidget(Cocoa::id view);
// The adapters of foreign views, given back and deleted when the library is unloaded.
CObjectAdapterList& GetWidgetAdapterList();

// The children of a widget: the widgets of its view's subviews, read anew on every step (views added or
// removed meanwhile shift the indexes). Starts done; Last and Previous walk backwards. The widget is not
// owned and must outlive the iterator.
class CWidgetIterator : public virtual Containers::TIIterator<IWidget*>
{
public:
    explicit CWidgetIterator(IWidget* widget) : m_pWidget(widget) {}

    bool IsDone() const override { return m_pCurrent == nullptr; }
    void Reset() override { m_pCurrent = nullptr; }
    void First() override { MoveTo(0); }
    void Next() override { MoveTo(m_index + 1); }
    IWidget* const& GetCurrent() const override { return m_pCurrent; }
    IWidget*& GetCurrentRef() const override { return m_pCurrent; }
    virtual void Last();
    virtual void Previous() { MoveTo(m_index - 1); }

private:
    void MoveTo(int index);

    IWidget* m_pWidget;
    mutable IWidget* m_pCurrent = nullptr;
    int m_index = -1;
};

} // namespace Orvik::GUI
