/*
 * Borrows native fonts from a CFontManager: a description change only sets the dirty flag, and the
 * next native-font request releases the old font and acquires one for the current description.
 */
#include "graphics/fonts/SharedFont.h"

#include "graphics/fonts/FontManager.h"

namespace Orvik::Graphics
{

CSharedFont::CSharedFont(CFontManager* manager) : m_manager(manager)
{
    GetChangeEvent()->AddListener(&m_listener);
}

CSharedFont::CSharedFont(CFontManager* manager, const IFontDescription& description) : m_manager(manager)
{
    GetChangeEvent()->AddListener(&m_listener);
    Assign(description);
}

CSharedFont::CSharedFont(const CSharedFont& other)
    : IFontDescription(), IFont(), CFontDescription(other), m_manager(other.m_manager)
{
    GetChangeEvent()->AddListener(&m_listener);
}

CSharedFont::~CSharedFont()
{
    Release();
    GetChangeEvent()->RemoveListener(&m_listener);
}

void CSharedFont::Release() const
{
    if (m_acquiredKey == nullptr)
        return;
    // Released under the copied key, because the description itself may have changed since the
    // font was acquired.
    m_manager->ReleaseFont(*m_acquiredKey);
    delete m_acquiredKey;
    m_acquiredKey = nullptr;
    m_nativeFont = nullptr;
}

IFont* CSharedFont::Clone() const
{
    return new CSharedFont(*this);
}

CTFontRef CSharedFont::GetNativeFontConst() const
{
    if (m_dirty)
    {
        // Releasing first keeps each object counted at most once by the manager.
        Release();
        m_nativeFont = m_manager->AcquireFont(*this);
        m_acquiredKey = new CFontDescription(*this);
        m_dirty = false;
    }
    return m_nativeFont;
}

} // namespace Orvik::Graphics
