/*
 * Loads a skin into a native window with no display of its own and turns what it built into
 * indented text. CHeadlessSkin owns the window, an isolation widget hosted in its content view and
 * the skin window opened into that host; the constructor and destructor run the setup and teardown
 * in a fixed order. DumpSkin builds one, then uses CDumper to walk the native widget tree (and the
 * light widgets under adapters), the layout cells, the model's ids with their exposure, and
 * finally the recorded alert boxes. Every section writes into the dumper's single stream, indented
 * two spaces per level.
 */
#include "tools/skin-dump/SkinDump.h"

#include "gui/layout/GroupLayoutCell.h"
#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "gui/osx/CocoaMessages.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/windows/NSWindow.h"
#include "skin/ui/GUISkinWindow.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

using namespace Cocoa;

inline constinit const GUI::OSX::TMessage<id(NSRect, NSUInteger, NSUInteger, BOOL)>
    kInitWindow("initWithContentRect:styleMask:backing:defer:");
inline constinit const GUI::OSX::TMessage<void(BOOL)> kSetReleasedWhenClosed("setReleasedWhenClosed:");
inline constinit const GUI::OSX::TMessage<void(NSSize)> kSetContentSize("setContentSize:");

// Truncates each coordinate toward zero, so position (10.7, 4) and size (100.2, 30) give "10,4
// 100x30".
std::string Rectangle(const Core::C2DPoint& position, const Core::C2DSize& size)
{
    std::ostringstream text;
    text << static_cast<int>(position.x) << "," << static_cast<int>(position.y) << " "
         << static_cast<int>(size.width) << "x" << static_cast<int>(size.height);
    return text.str();
}

class CDumper
{
public:
    explicit CDumper(CGUISkinWindow& skin) : m_skin(&skin) {}

    void Native(GUI::IWidget& widget, int depth)
    {
        // The skin window is the root that DumpSkin passes in, so only it prints as "window";
        // every widget below it prints as "native".
        Line(depth) << (&widget == m_skin ? "window " : "native ")
                    << Rectangle(widget.GetPosition(), widget.GetSize())
                    << (widget.IsVisible() ? "" : " hidden") << "\n";
        // An adapter's light tree is printed one level deeper, before any native subviews.
        if (auto* adapter = dynamic_cast<GUI::CLightWidgetAdapter*>(&widget))
            if (GUI::ILightWidget* root = adapter->GetLightWidget())
                Light(*root, depth + 1);
        if (widget.GetNativeView() == nullptr)
            return;
        // Only subviews that map back to a widget of the skin are printed. An unmatched view is
        // skipped together with everything under it.
        id subviews = GUI::OSX::kSubviews(widget.GetNativeView());
        const NSUInteger count = GUI::OSX::kCount(subviews);
        for (NSUInteger i = 0; i < count; ++i)
            if (GUI::IWidget* child = Find(GUI::OSX::kObjectAtIndex(subviews, i)))
                Native(*child, depth + 1);
    }

    void Light(GUI::ILightWidget& widget, int depth)
    {
        Line(depth) << "light " << Rectangle(widget.GetPosition(), widget.GetSize())
                    << (widget.IsVisible() ? "" : " hidden") << "\n";
        std::unique_ptr<Containers::TI2WaysIterator<GUI::ILightWidget>> children(widget.GetChildren());
        for (children->First(); !children->IsDone(); children->Next())
            Light(children->GetCurrentRef(), depth + 1);
    }

    // A cell and, below it, the cells of a group (a table's row after row).
    void Cell(Layout::ILayoutCell& cell, int depth)
    {
        // Only placed cells print a line. A group that is not a CLayoutCell prints nothing itself,
        // yet its children are still indented one level deeper.
        if (auto* placed = dynamic_cast<Layout::CLayoutCell*>(&cell))
            Line(depth) << Rectangle(placed->GetPosition(), placed->GetSize())
                        << (placed->IsVisible() ? "" : " not displayed") << "\n";
        if (auto* group = dynamic_cast<Layout::CBaseGroupLayoutCell*>(&cell))
            for (Layout::ILayoutCell* child : group->GetChildren())
                Cell(*child, depth + 1);
    }

    std::ostringstream& Line(int depth)
    {
        // Depth 3 gives six spaces; the stream is returned so callers can chain the rest of the
        // line onto it.
        m_out << std::string(static_cast<size_t>(depth) * 2, ' ');
        return m_out;
    }

    std::ostringstream m_out;

private:
    GUI::IWidget* Find(id view)
    {
        // Linear search over every created widget for each subview; the first widget whose native
        // view matches wins.
        for (GUI::IChildCreate* created : m_skin->GetSkinData().GetWidgets())
            if (auto* widget = dynamic_cast<GUI::IWidget*>(created);
                widget && widget->GetNativeView() == view)
                return widget;
        return nullptr;
    }

    CGUISkinWindow* m_skin;
};

} // namespace

CHeadlessSkin::CHeadlessSkin(const char* path) : m_skin(std::make_unique<CGUISkinWindow>())
{
    NSApplicationLoad();
    // Resetting before Open means the alerts read afterwards come only from this load.
    Script::Reset();
    m_window = kInitWindow(GUI::OSX::kAlloc(reinterpret_cast<id>(NSWindowClass())),
                           NSMakeRect(0, 0, 800, 600), NSWindowStyleMaskTitled, 2, YES);
    // With release on close switched off, the destructor's explicit close and release own the
    // window's lifetime.
    kSetReleasedWhenClosed(m_window, NO);
    m_host.SetSize(Core::C2DSize(800, 600));
    m_host.CreateInNativeView(GUI::OSX::kContentView(m_window));
    m_loaded = m_skin->Open(m_host, path, true);
    // The window and host keep their initial 800 x 600 size unless the load succeeded.
    if (m_loaded)
    {
        const Core::C2DSize size = m_skin->GetSize();
        kSetContentSize(m_window, NSMakeSize(size.width, size.height));
        m_host.SetSize(size);
        m_host.SetPosition(Core::C2DPoint(0, 0));
    }
}

CHeadlessSkin::~CHeadlessSkin()
{
    // The skin is destroyed first, while the host view and window it was opened into still exist.
    m_skin.reset();
    m_host.DestroyNative();
    GUI::OSX::kClose(m_window);
    GUI::OSX::kRelease(m_window);
    Script::Reset();
}

std::string DumpSkin(const char* path)
{
    CHeadlessSkin headless(path);
    CGUISkinWindow& skin = headless.GetSkin();
    CDumper dump(skin);
    // The "loaded" and "messages" sections are always written; widgets, cells and exposures only
    // after a successful load.
    dump.m_out << "loaded: " << (headless.IsLoaded() ? "yes" : "no") << "\n";
    if (headless.IsLoaded())
    {
        dump.m_out << "widgets:\n";
        dump.Native(skin, 1);
        dump.m_out << "cells:\n";
        for (Layout::ILayoutCell* cell : skin.GetSkinData().GetLayoutCells())
            dump.Cell(*cell, 1);
        dump.m_out << "exposures:\n";
        CSkinModel& model = skin.GetSkinData().GetSkinModel();
        std::vector<std::string> ids;
        // Ids are copied out and sorted so that the output order does not depend on the
        // dictionary's iteration order.
        std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(
            model.GetDictionary()->GetIdIterator());
        for (names->First(); !names->IsDone(); names->Next())
            ids.emplace_back(names->GetCurrent());
        std::sort(ids.begin(), ids.end());
        for (const std::string& name : ids)
            dump.Line(1) << name << " " << model.GetExposure()->GetParamExposure(name.c_str()) << "\n";
    }
    dump.m_out << "messages:\n";
    for (const Script::AlertRequest& alert : Script::AlertsShown())
        dump.Line(1) << alert.message << ": " << alert.informative << "\n";
    return dump.m_out.str();
}

} // namespace Orvik::SkinEngine
