/*
 * Serves the one resource manager, a function-local static built on first call: system cursors
 * wrapped in new cursor objects, fonts from the font manager's instance, and image-cache clearing
 * passed to the graphic resources.
 */
#include "gui/ResourcesManager.h"

#include "gui/Cursor.h"
#include "gui/osx/SystemServices.h"

namespace Orvik::GUI
{

CResourcesManager::~CResourcesManager()
{
    m_graphicResources.Clear(true);
}

CResourcesManager& CResourcesManager::Instance()
{
    static CResourcesManager manager;
    return manager;
}

ICursor* CResourcesManager::CreateSystemCursor(int id)
{
    Cocoa::id native = CreateNativeSystemCursor(id);
    // A null native cursor gives null, so no empty wrapper is made.
    return native ? new CCursor(native) : nullptr;
}

ICursor* CResourcesManager::LoadCursorFile(const char*)
{
    return nullptr;
}

Graphics::CFontManager* CResourcesManager::GetFontManager()
{
    return Graphics::CFontManager::GetInstance();
}

void CResourcesManager::Clear(bool all)
{
    m_graphicResources.Clear(all);
}

} // namespace Orvik::GUI
