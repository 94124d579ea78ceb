// Skin files from outside, loaded as a skin by the skin user-interface builder into a headless skin window
// (cells, collections, exposures, deferred openings, images), which is unloaded again; the same window then
// loads a good skin. The input sits in a folder where it can include itself and a second file.
#include "gui/osx/CocoaMessages.h"
#include "gui/widgets/CustomWidget.h"
#include "platform/appkit/views/AppKit.h"
#include "skin/ui/GUISkinWindow.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SkinFuzzFolder.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <string>

using namespace Orvik;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

constexpr const char* kGoodBuiltSkin =
    "<SKIN><EXPOSED_OBJECTS object_ids=\"r.spacing\"/><ROW id=\"r\"><CELL width=\"4\" height=\"4\"/>"
    "<COLLECTION id=\"c\" count=\"2\"><CELL width=\"2\" height=\"2\"/></COLLECTION></ROW></SKIN>";

// The builder's skin window inside a plain view, made once.
class CBuilder
{
public:
    CBuilder()
    {
        Cocoa::NSApplicationLoad();
        m_view = GUI::OSX::kInitWithFrame(GUI::OSX::kAlloc(reinterpret_cast<Cocoa::id>(Cocoa::NSViewClass())),
                                          Cocoa::NSMakeRect(0, 0, 400, 300));
        m_host.CreateInNativeView(m_view);
        m_window.SetReportMessages(false);
    }

    void Load(const std::string& path, const std::string& good)
    {
        if (m_window.Open(m_host, path.c_str(), true))
            m_window.DestroyNative();
        FuzzCheck(!m_window.IsCreated() && !m_window.IsLoaded(), "an unloaded skin leaves no view");
        FuzzCheck(m_window.GetSkinData().GetWidgets().empty(), "an unloaded skin leaves no widget");
        FuzzCheck(m_window.Open(m_host, good.c_str(), true), "a good skin loads after any input");
        m_window.DestroyNative();
    }

private:
    Cocoa::id m_view = nullptr;
    GUI::CIsolationWidget m_host;
    SkinEngine::CGUISkinWindow m_window;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // The XML library stays initialised between inputs, as in a host that loads skins again and again: each
    // parse's own initialisation is then only counted, not paid for (it rebuilds the library's tables).
    static const bool xmlReady = []
    {
        xercesc::XMLPlatformUtils::Initialize();
        return true;
    }();
    (void)xmlReady;
    static const Orvik::Fuzzing::CFuzzFolder folder;
    static CBuilder builder;
    static const std::string good = folder.Write("built.xml", kGoodBuiltSkin);
    builder.Load(folder.Write("main.xml", std::string(reinterpret_cast<const char*>(data), size)), good);
    return 0;
}
