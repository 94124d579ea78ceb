#pragma once

#include "core/log/MemMessageLog.h"
#include "gui/ResourcesManager.h"
#include "skin/language/SkinParser.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/SkinWindow.h"

namespace Orvik::SkinEngine
{

// Reads a skin file for a skin window over one element handler, in two passes: the pre-parse, which only
// collects into the skin model's exposure the names of the model objects the skin refers to, and the parse,
// which builds the cells, widgets and model objects and, at the end of SKIN, links the model, activates
// the layout and opens the native views. Owns the handler; borrows the log, the parser and the window.
// Window thread.
class CSkinUIFactory
{
public:
    CSkinUIFactory(CoreUtilities::CMemMessageLog* log, CSkinParser* parser, ISkinWindow* window,
                   GUI::CResourcesManager* resources);
    ~CSkinUIFactory();

    CSkinUIFactory(const CSkinUIFactory&) = delete;
    CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;

    void RegisterHandlers();
    bool PreParse(const char* path);
    // Pre-parses first when no pre-parse ran since the last parse.
    bool Parse(const char* path);
    // Back to a default base state with nothing queued or stacked.
    void Reset();

    bool OpenSkin(const Containers::IConstNamedAttributes& attributes);
    bool OnSkinEnd();

    CSkinUIElementsHandler& GetHandler() { return m_handler; }

    // The language version of this engine, shown beside the one a skin requires.
    static constexpr const char* kEngineVersion = "1.7";

private:
    void Log(int type, const char* text) { m_log->AddMessage(type, text, 0); }
    // The skin's background (owned by the caller): the "background_image", tiled or stretched, or else the
    // "background_color". An image that is not tiled gives the skin its size and sets naturalSize.
    Graphics::I2DGraphics* ReadBackground(const Containers::IConstNamedAttributes& attributes,
                                          Core::C2DSize& size, bool& naturalSize);

    CoreUtilities::CMemMessageLog* m_log;
    CSkinParser* m_parser;
    bool m_preParsed = false;
    ISkinWindow* m_window;
    bool m_lightRoot = false;
    CSkinUIElementsHandler m_handler;
};

} // namespace Orvik::SkinEngine
