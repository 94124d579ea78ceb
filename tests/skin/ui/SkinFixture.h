/*
 * Builds the fixture the skin window tests derive from. SetUp installs BOX and NATIVE_BOX as a
 * table extension of the elements handler, opens the native window and creates the host widget in
 * its content view; tests then write skin text to the temporary folder, open it into the host, and
 * read back model parameters and light widgets. TearDown destroys the skin before the host and the
 * window, then removes the extension and clears the scripted alerts. Helpers match a line of a
 * shown report box and print a widget's rectangle.
 */
#pragma once

#include "core/attributes/AttributeHelpers.h"
#include "core/runtime/TypeIds.h"
#include "graphics/elements/ColorDrawer.h"
#include "gui/lightwidgets/GraphicsLightWidgets.h"
#include "gui/widgets/CustomWidget.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "skin/ui/GUISkinWindow.h"
#include "tests/gui/CocoaFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// A skin window inside an isolation widget of a 400 x 300 window, the test elements BOX (a light widget of
// the size "w" x "h") and NATIVE_BOX (a native widget of that size), and skin files written to a temporary
// folder. Main thread.

namespace Orvik::SkinEngine::Testing
{

using Containers::IConstNamedAttributes;

// A missing w or h gives 10.
inline Core::C2DSize ReadBoxSize(const IConstNamedAttributes& attributes)
{
    return Core::C2DSize(Containers::GetIntAttribute(attributes, "w", 10),
                         Containers::GetIntAttribute(attributes, "h", 10));
}

class CNativeBox : public GUI::CCustomWidget
{
};

// Start handler shared by both test tags: the flag chooses a native widget or a light widget, and
// the handler's add call decides whether the element succeeds.
class CBoxStart : public virtual CSkinParser::CStartCommand
{
public:
    CBoxStart(CSkinUIElementsHandler& handler, bool native) : m_handler(&handler), m_native(native) {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        // Paired with EndElement in CBoxEnd, which the parser calls at the closing tag.
        m_handler->BeginElement();
        m_handler->PushTextStyle(attributes);
        const Core::C2DSize size = ReadBoxSize(attributes);
        if (m_native)
        {
            auto* widget = new CNativeBox;
            widget->SetSize(size);
            return m_handler->AddNativeWidget(widget, attributes, size, false, false, true);
        }
        // The light box draws as a solid red rectangle of the requested size.
        auto* drawer = new Graphics::CColorDrawer(Graphics::CRGBColor(255, 0, 0), true);
        drawer->SetSize(size);
        auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(drawer, true);
        return m_handler->AddWidgetElement(widget, attributes, true, size, false, false, true);
    }

private:
    // Not owned; the handler must outlive the command.
    CSkinUIElementsHandler* m_handler;
    bool m_native;
};

class CBoxEnd : public virtual CSkinParser::CEndCommand
{
public:
    explicit CBoxEnd(CSkinUIElementsHandler& handler) : m_handler(&handler) {}
    bool Execute() override { return m_handler->EndElement(); }

private:
    CSkinUIElementsHandler* m_handler;
};

// Registers a start and an end handler for each tag; SetUp installs it through SetTableExtension.
inline void RegisterTestElements(CSkinUIElementsHandler& handler, CSkinParser& parser)
{
    parser.RegisterStartElementHandler("BOX", new CBoxStart(handler, false));
    parser.RegisterEndElementHandler("BOX", new CBoxEnd(handler));
    parser.RegisterStartElementHandler("NATIVE_BOX", new CBoxStart(handler, true));
    parser.RegisterEndElementHandler("NATIVE_BOX", new CBoxEnd(handler));
}

class SkinWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Cocoa::Script::Reset();
        // Set before any skin opens so the test tags are known; TearDown sets it back to null.
        CSkinUIElementsHandler::SetTableExtension(&RegisterTestElements);
        m_window = GUI::Testing::NewWindow(400, 300);
        m_host.SetSize(Core::C2DSize(400, 300));
        // A host that cannot be created fails SetUp, so no test runs without one.
        ASSERT_TRUE(m_host.CreateInNativeView(GUI::OSX::kContentView(m_window)));
        ASSERT_FALSE(m_folder.Path().empty());
    }
    void TearDown() override
    {
        // The skin goes first, while the host it opened into still exists.
        m_skin.reset();
        m_host.DestroyNative();
        GUI::OSX::kClose(m_window);
        GUI::OSX::kRelease(m_window);
        CSkinUIElementsHandler::SetTableExtension(nullptr);
        Cocoa::Script::Reset();
    }

    // Overwrites any file of that name and returns the full path.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.Path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    bool Open(const std::string& name, const std::string& text)
    {
        return m_skin->Open(m_host, Write(name, text).c_str(), true);
    }
    // Opens the file already on disk without rewriting it, so files copied beside it since the
    // last load are seen.
    bool Reopen(const std::string& name)
    {
        return m_skin->Open(m_host, (m_folder.Path() + "/" + name).c_str(), true);
    }
    // Only the native side is destroyed; the skin window object stays, so its saved state carries
    // over to the next Open.
    void Close() { m_skin->DestroyNative(); }

    CSkinModel& Model() { return m_skin->GetSkinData().GetSkinModel(); }
    // The settable parameter of the model under the id, or null.
    ModelTypes::ParamCapture* Param(const char* id)
    {
        Runtime::IDynamicObject* object = Model().GetDictionary()->Find(id);
        if (object == nullptr)
            return nullptr;
        return static_cast<ModelTypes::ParamCapture*>(object->GetInterface(Runtime::TypeIds::kParamCapture));
    }
    GUI::ILightWidget* LightWidget(size_t index)
    {
        const auto& widgets = m_skin->GetSkinData().GetLightWidgets();
        // An index past the end gives null, which ends the loops that walk the widgets.
        return index < widgets.size() ? widgets[index] : nullptr;
    }

    Cocoa::id m_window = nullptr;
    GUI::CIsolationWidget m_host;
    Orvik::Testing::CTemporaryFolder m_folder;
    // Each test starts with a fresh skin window and may replace it.
    std::unique_ptr<CGUISkinWindow> m_skin = std::make_unique<CGUISkinWindow>();
};

// Whether a report box of the load holds the message as "- error: " or "- warning: " line.
inline bool HasMessage(CGUISkinWindow&, int type, const std::string& text)
{
    // Type 0 means error; any other value means warning.
    const std::string line = std::string(type == 0 ? "- error: " : "- warning: ") + text;
    for (const auto& alert : Cocoa::Script::AlertsShown())
    {
        const std::string& shown = alert.informative;
        // A match counts only where the line ends the text or is followed by a newline, so "-
        // error: x" is not found inside "- error: xy".
        for (size_t at = shown.find(line); at != std::string::npos; at = shown.find(line, at + 1))
            if (at + line.size() == shown.size() || shown[at + line.size()] == '\n')
                return true;
    }
    return false;
}

inline std::string Rect(GUI::IWidgetBase& widget)
{
    const Core::C2DPoint p = widget.GetPosition();
    const Core::C2DSize s = widget.GetSize();
    // Formats as "x,y wxh", each truncated to int, for example "5,7 20x10".
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + " " +
           std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
}

} // namespace Orvik::SkinEngine::Testing
