#pragma once

#include "core/attributes/NamedAttributes.h"
#include "graphics/images/Image.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/TextParts.h"

#include <cstddef>

namespace Orvik::SkinEngine
{

// One image slot of a widget state: the name part appended to the set's first parts, and the slot.
struct CStateSlot
{
    const char* suffix;
    int state;
};

inline constexpr CStateSlot kPushableSlots[] = {
    {nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}, {"_pushed", 4}};
inline constexpr CStateSlot kHoverSlots[] = {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}};
inline constexpr CStateSlot kInactiveSlots[] = {{nullptr, 1}, {"_disabled", 0}};

// Fills the slots of a catalog (or of graphics with the catalog's setters) from the state images of the
// name parts first + second + the slot's suffix; a state without an image of its own falls back to the
// normal one by the variant rules, and a missing image leaves its slot as it was.
template <class Catalog, size_t kCount>
void SetStateImages(CSkinUIElementsHandler& handler, Catalog& catalog,
                    const Containers::IConstNamedAttributes& attributes, const char* first,
                    const char* second, const CStateSlot (&slots)[kCount])
{
    for (const CStateSlot& slot : slots)
    {
        const CSkinParser::CTextParts parts = MakeTextParts({first, second, slot.suffix});
        Orvik::Graphics::ISharedImage* image = nullptr;
        Orvik::Graphics::ISharedBitmap* hitTest = nullptr;
        const bool masked = handler.LoadStateImage(attributes, parts, image, hitTest);
        if (image != nullptr)
        {
            if (masked)
                catalog.SetAlphaImage(slot.state, *image, hitTest, 255);
            else
                catalog.SetNormalImage(slot.state, *image, hitTest);
        }
        delete image;
        delete hitTest;
    }
}

} // namespace Orvik::SkinEngine
