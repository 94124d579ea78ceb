#pragma once

#include "graphics/fonts/Font.h"
#include "platform/graphics/CoreText.h"

#include <cstdint>
#include <unordered_map>

namespace Orvik::Graphics
{

// The process-wide cache of native fonts: one font per key (name, escapement, height, weight, italic) with a
// count of its users, so that the many widgets that show text in one face share one font. No lock: fonts are
// made, used and released on the user-interface thread.
class CFontManager
{
public:
    CFontManager();
    virtual ~CFontManager();

    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // The manager, made on first use and destroyed at unload.
    static CFontManager* GetInstance();

    // The shared native font of the description's key, made on the first request; one more user counted.
    // The font stays owned by the manager and valid until the user gives it back.
    virtual CTFontRef AcquireFont(const IFontDescription& description);
    // One user fewer for the key; the font is released with its last user. Unknown keys do nothing.
    virtual void ReleaseFont(const IFontDescription& description);

    // Font files cannot be added for the process on this platform: always false.
    static bool LoadFontFile(const char* path);
    static void UnloadFontFile(const char* path);

    // The number of users of the key's font; 0 when it has none.
    int GetUseCount(const IFontDescription& description) const;

private:
    struct CEntry
    {
        Core::CEventProvider changeEvent;
        CTFontRef font = nullptr;
        int count = 0;
    };
    struct CKeyHash
    {
        size_t operator()(const CFontDescription& key) const;
    };
    struct CKeyEqual
    {
        bool operator()(const CFontDescription& first, const CFontDescription& second) const
        {
            return HaveSameFontKey(first, second);
        }
    };
    using CMap = std::unordered_map<CFontDescription, CEntry*, CKeyHash, CKeyEqual>;

    CMap::iterator Find(const IFontDescription& description);

    CMap m_fonts;
};

// The system's user-interface font ("Sans" at 13 units), made once; each call adds a reference for the
// caller to release.
CTFontRef GetSystemUIFont();
// The process-wide default font, a shared font described from the system's user-interface font.
IFont* GetDefaultFont();
IFontDescription* GetDefaultFontDescription();

} // namespace Orvik::Graphics
