/*
 * Keeps a native font in step with the inherited description. Its own listener on the change event
 * marks the font dirty, and GetNativeFontConst rebuilds the native font from the description on
 * the next request.
 */
#include "graphics/fonts/Font.h"

#include "graphics/native/GraphicsHelpers.h"

namespace Orvik::Graphics
{

CFont::CFont(CTFontRef nativeFont)
{
    GetChangeEvent()->AddListener(&m_listener);
    Describe(nativeFont);
}

CFont::CFont(const IFontDescription& description)
{
    GetChangeEvent()->AddListener(&m_listener);
    Assign(description);
    m_dirty = true;
}

CFont::CFont(const CFont& other) : IFontDescription(), IFont(), CFontDescription(other)
{
    GetChangeEvent()->AddListener(&m_listener);
}

CFont::~CFont()
{
    GetChangeEvent()->RemoveListener(&m_listener);
    SafeCFRelease(m_nativeFont);
}

void CFont::Describe(CTFontRef nativeFont)
{
    m_nativeFont = nativeFont;
    if (nativeFont != nullptr)
        FillDescriptionFromNativeFont(nativeFont, *this);
    else
        Assign(CFontDescription());
    // Filling or assigning the description notifies the listener, which marks the font dirty.
    // Clearing the flag afterwards stops the native font just taken from being rebuilt.
    m_dirty = false;
}

IFont* CFont::Clone() const
{
    return new CFont(*this);
}

CTFontRef CFont::GetNativeFontConst() const
{
    if (m_dirty)
    {
        // Releases the outdated native font before making its replacement.
        SafeCFRelease(m_nativeFont);
        m_nativeFont = CreateNativeFont(*this);
        m_dirty = false;
    }
    return m_nativeFont;
}

void CFont::SetNativeFont(CTFontRef nativeFont)
{
    SafeCFRelease(m_nativeFont);
    Describe(nativeFont);
}

CTFontRef CFont::DetachNativeFont()
{
    CTFontRef font = GetNativeFontConst();
    m_nativeFont = nullptr;
    m_dirty = false;
    return font;
}

} // namespace Orvik::Graphics
