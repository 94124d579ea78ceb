#include "gui/osx/NativeFont.h"

#include "graphics/fonts/Font.h"
#include "platform/appkit/controls/NSFont.h"

namespace Orvik::GUI
{

Cocoa::id CreateNSFont(const Graphics::IFont* font)
{
    if (!font)
    {
        return nullptr;
    }
    Cocoa::NSApplicationLoad();
    return Cocoa::NSFontCreateWithCTFont(font->GetNativeFontConst());
}

} // namespace Orvik::GUI
