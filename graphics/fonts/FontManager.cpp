/*
 * Shares native fonts through a map keyed by description, held in one instance made on the first
 * GetInstance call. AcquireFont makes a font on its first use and counts later uses. ReleaseFont
 * drops a use and frees the font with the last one. Also holds the system UI font and the default
 * font for the life of the process.
 */
#include "graphics/fonts/FontManager.h"

#include "graphics/fonts/SharedFont.h"
#include "graphics/native/GraphicsHelpers.h"

namespace Orvik::Graphics
{

namespace
{

constexpr size_t kBucketHint = 100;
constexpr uint32_t kSystemFontType = 2;

} // namespace

size_t CFontManager::CKeyHash::operator()(const CFontDescription& key) const
{
    uint64_t hash = 0;
    // Only the name is hashed, as h = 5h + c over signed chars, so "ab" gives 5×97 + 98 = 583.
    for (const char* c = key.GetName(); *c != '\0'; ++c)
        hash = 5 * hash + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(*c)));
    return static_cast<size_t>(hash);
}

CFontManager::CFontManager() : m_fonts(kBucketHint) {}

CFontManager::~CFontManager() = default;

CFontManager* CFontManager::GetInstance()
{
    static CFontManager manager;
    return &manager;
}

CFontManager::CMap::iterator CFontManager::Find(const IFontDescription& description)
{
    CFontDescription key;
    // The map is keyed by CFontDescription, so any description is first copied into one.
    key.Assign(description);
    return m_fonts.find(key);
}

CTFontRef CFontManager::AcquireFont(const IFontDescription& description)
{
    CFontDescription key;
    key.Assign(description);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
    {
        CEntry* entry = found->second;
        ++entry->count;
        entry->changeEvent.Notify();
        return entry->font;
    }
    CFont maker(key);
    auto* entry = new CEntry;
    // Detaching hands the new native font to the entry, so the maker's destructor does not release
    // it. The entry may hold null if no font could be made.
    entry->font = maker.DetachNativeFont();
    entry->count = 1;
    m_fonts.emplace(key, entry);
    return entry->font;
}

void CFontManager::ReleaseFont(const IFontDescription& description)
{
    auto found = Find(description);
    if (found == m_fonts.end())
        return;
    CEntry* entry = found->second;
    // The last use erases the entry before the count drops, so the map never holds an entry whose
    // count is 0.
    if (entry->count == 1)
        m_fonts.erase(found);
    --entry->count;
    entry->changeEvent.Notify();
    if (entry->count == 0)
    {
        SafeCFRelease(entry->font);
        delete entry;
    }
}

int CFontManager::GetUseCount(const IFontDescription& description) const
{
    CFontDescription key;
    key.Assign(description);
    auto found = m_fonts.find(key);
    return found != m_fonts.end() ? found->second->count : 0;
}

bool CFontManager::LoadFontFile(const char*)
{
    return false;
}

void CFontManager::UnloadFontFile(const char*) {}

namespace
{

// Holds the system font for the life of the process.
struct CSystemFontHolder
{
    CSystemFontHolder() : font(CTFontCreateUIFontForLanguage(kSystemFontType, 0, nullptr)) {}
    ~CSystemFontHolder() { SafeCFRelease(font); }
    CTFontRef font;
};

CSharedFont* MakeDefaultFont()
{
    CFontManager* manager = CFontManager::GetInstance();
    CFont system(GetSystemUIFont());
    return new CSharedFont(manager, system);
}

struct CDefaultFontHolder
{
    // The native font is made at once rather than on the first request.
    CDefaultFontHolder() : font(MakeDefaultFont()) { font->GetNativeFont(); }
    ~CDefaultFontHolder() { delete font; }
    CSharedFont* font;
};

} // namespace

CTFontRef GetSystemUIFont()
{
    static CSystemFontHolder holder;
    // Retained on each call, so every caller owns a reference and must release it; the CFont in
    // MakeDefaultFont takes over that reference.
    return static_cast<CTFontRef>(CFRetain(holder.font));
}

IFont* GetDefaultFont()
{
    static CDefaultFontHolder holder;
    return holder.font;
}

IFontDescription* GetDefaultFontDescription()
{
    return GetDefaultFont();
}

} // namespace Orvik::Graphics
