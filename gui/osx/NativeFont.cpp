/*
 * Bridges the toolkit's fonts to AppKit: CreateNSFont wraps the font's native Core Text font in a
 * new NSFont, and SetControlFont hands that font to a control and then drops its own reference.
 */
#include "gui/osx/NativeFont.h"

#include "graphics/fonts/Font.h"
#include "gui/osx/CocoaMessages.h"
#include "platform/appkit/controls/NSFont.h"

namespace Orvik::GUI
{

namespace
{

constinit const Cocoa::TMessage<void(Cocoa::id)> kSetFont("setFont:");

} // namespace

Cocoa::id CreateNSFont(const Graphics::IFont* font)
{
    if (!font)
    {
        return nullptr;
    }
    // Makes AppKit ready before any NSFont is made.
    Cocoa::NSApplicationLoad();
    return Cocoa::NSFontCreateWithCTFont(font->GetNativeFontConst());
}

void SetControlFont(Cocoa::id control, const Graphics::IFont* font)
{
    if (!control || !font)
    {
        return;
    }
    Cocoa::id nativeFont = CreateNSFont(font);
    kSetFont(control, nativeFont);
    if (nativeFont)
    {
        OSX::kRelease(nativeFont);
    }
}

} // namespace Orvik::GUI
