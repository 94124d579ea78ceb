#pragma once

#include "gui/widgets/CustomWidget.h"
#include "skin/ui/GUISkinWindow.h"

#include <memory>
#include <string>

namespace Orvik::SkinEngine
{

// A skin loaded into a skin window inside a headless window of 800 x 600 (or the stand-in's real window when
// there is a display), for the tools. The scripted record of alert boxes starts empty. Main thread.
class CHeadlessSkin
{
public:
    explicit CHeadlessSkin(const char* path);
    ~CHeadlessSkin();

    CHeadlessSkin(const CHeadlessSkin&) = delete;
    CHeadlessSkin& operator=(const CHeadlessSkin&) = delete;

    bool IsLoaded() const { return m_loaded; }
    CGUISkinWindow& GetSkin() { return *m_skin; }
    // The native window, its content area sized to the skin.
    Cocoa::id GetWindow() const { return m_window; }

private:
    Cocoa::id m_window = nullptr;
    GUI::CIsolationWidget m_host;
    std::unique_ptr<CGUISkinWindow> m_skin;
    bool m_loaded = false;
};

// Loads the skin file into a skin window inside a headless 800 x 600 window and describes the result: the
// load's outcome and the window's size, the tree of native and light widgets with their rectangles (relative
// to their parent) and visibility, the tree of layout cells below those registered at the skin's base (a
// table's cells row after row) with their rectangles and display flags, the objects of the skin model with
// the exposure mask the skin asked for, and the parsing report boxes shown.
// Main thread; uses the toolkit's headless stand-in when there is no display.
std::string DumpSkin(const char* path);

} // namespace Orvik::SkinEngine
