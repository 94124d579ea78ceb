#pragma once

#include "graphics/fonts/FontManager.h"
#include "graphics/resources/GraphicResourcesManager.h"

namespace Orvik::GUI
{

class ICursor;

// The process-wide source of cursors, images and fonts for skins. One instance, made on first use and
// destroyed at unload, when it clears the image caches entirely. User-interface thread only.
class CResourcesManager
{
public:
    CResourcesManager() = default;
    virtual ~CResourcesManager();
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;

    static CResourcesManager& Instance();

    // A new cursor (the caller owns it) over the system cursor of the id (unknown ids give the arrow), or
    // null when the platform gives none.
    ICursor* CreateSystemCursor(int id);
    // Cursors never load from files here: always null, and callers keep their default cursor.
    ICursor* LoadCursorFile(const char* path);
    Graphics::CFontManager* GetFontManager();
    Graphics::CGraphicResourcesManager& GetGraphicResourcesManager() { return m_graphicResources; }
    // Clears the image caches: everything with all, else what only the caches still hold, failed loads
    // included (a missing image is looked for again at the next request).
    void Clear(bool all);

private:
    Graphics::CGraphicResourcesManager m_graphicResources;
};

} // namespace Orvik::GUI
