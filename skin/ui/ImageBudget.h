#pragma once

#include "graphics/resources/GraphicResourcesManager.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Orvik::SkinEngine
{

// The decoded image memory of one skin window: every image, mask, masked combination and hit-test bitmap
// its elements load, each counted once however many elements use it. Collection items count against their
// window's. An image that would take the total past kMaxBytes is not loaded.
struct CImageBudget
{
    static constexpr int64_t kMaxBytes = int64_t{256} * 1024 * 1024;

    int64_t used = 0;
    // What was counted: file paths, and the keys of combinations and bitmaps.
    std::unordered_set<std::string> counted;
    // What was refused, so that its message comes once.
    std::unordered_set<std::string> refused;
    // The header of every image file looked at, so that each is read once.
    std::unordered_map<std::string, Graphics::CImageFileHeader> sizes;

    void Reset()
    {
        used = 0;
        counted.clear();
        refused.clear();
        sizes.clear();
    }
};

} // namespace Orvik::SkinEngine
