#pragma once

#include "graphics/fonts/Font.h"

namespace Orvik::Graphics
{

class CFontManager;

// A font that borrows its native font from a font manager, so that equal descriptions share one native font.
// It remembers the key under which it acquired its font and gives the font back under that key, also after
// its description changed.
class CSharedFont : public CFontDescription, public virtual IFont
{
public:
    // The default description; dirty.
    explicit CSharedFont(CFontManager* manager);
    // The default description, then Assign of the given one; dirty.
    CSharedFont(CFontManager* manager, const IFontDescription& description);
    // The exact description and the same manager, without a native font; dirty.
    CSharedFont(const CSharedFont& other);
    ~CSharedFont() override;

    void operator=(const CSharedFont& other) { AssignDescription(other); }

    IFont* Clone() const override;
    CTFontRef GetNativeFont() override { return GetNativeFontConst(); }
    CTFontRef GetNativeFontConst() const override;

private:
    void OnChanged() { m_dirty = true; }
    void Release() const;

    CFontManager* m_manager;
    mutable CTFontRef m_nativeFont = nullptr;
    mutable bool m_dirty = true;
    // The description under which the font held was acquired.
    mutable CFontDescription* m_acquiredKey = nullptr;
    Core::TCommand<CSharedFont> m_listener{this, &CSharedFont::OnChanged};
};

} // namespace Orvik::Graphics
