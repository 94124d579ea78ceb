#pragma once

#include "graphics/fonts/FontDescription.h"
#include "platform/graphics/CoreText.h"

#include "core/events/Command.h"

namespace Orvik::Graphics
{

// A font description with its native font.
class IFont : public virtual IFontDescription
{
public:
    ~IFont() override = default;
    // A new font of the same class and description; the caller deletes it.
    virtual IFont* Clone() const = 0;
    // The native font, made on demand after a change of the description; null when none can be made. The
    // font keeps ownership.
    virtual CTFontRef GetNativeFont() = 0;
    virtual CTFontRef GetNativeFontConst() const = 0;
};

// A font that owns its native font and rebuilds it on the first request after its description changed.
class CFont : public CFontDescription, public virtual IFont
{
public:
    // Takes ownership of the native font (or none) and describes it; not dirty.
    explicit CFont(CTFontRef nativeFont);
    // The default description, then Assign of the given one; dirty.
    explicit CFont(const IFontDescription& description);
    // The exact description without a native font; dirty.
    CFont(const CFont& other);
    ~CFont() override;

    void operator=(const IFont& other) { Assign(other); }
    void operator=(const CFont& other) { Assign(other); }

    IFont* Clone() const override;
    CTFontRef GetNativeFont() override { return GetNativeFontConst(); }
    CTFontRef GetNativeFontConst() const override;
    // Takes ownership of the native font (or none), describes it and leaves the font not dirty.
    virtual void SetNativeFont(CTFontRef nativeFont);
    // Hands the native font (made first when dirty) to the caller, who releases it; until the description
    // changes again the font has none.
    virtual CTFontRef DetachNativeFont();

private:
    void OnChanged() { m_dirty = true; }
    void Describe(CTFontRef nativeFont);

    mutable CTFontRef m_nativeFont = nullptr;
    mutable bool m_dirty = true;
    Core::TCommand<CFont> m_listener{this, &CFont::OnChanged};
};

} // namespace Orvik::Graphics
