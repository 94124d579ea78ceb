/*
 * Turns an element's font attributes into a font description, loads font files, and admits and
 * loads the images and cursors that skin elements use. Every image goes through a byte budget kept
 * by the skin UI. AdmitImageFile reads a file's header once, caches it in the budget's size map
 * and charges the decoded size through AdmitImage, which counts each key once and remembers
 * refusals, so a refused image is reported only once. LoadStateImage finds an image, its optional
 * mask and its hit-test bitmap through the parser's variant lookups. It admits each one before
 * asking the graphic resources cache for it, and the caller owns what it returns.
 */
#include "skin/ui/elements/Resources.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/log/MessageLog.h"
#include "graphics/fonts/FontManager.h"
#include "graphics/images/Image.h"
#include "skin/language/ParserTexts.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/TextParts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

using Core::kError;
using Core::kWarning;

// A font dimension: "v" sets it, "v%" scales the current one, a signed "+v"/"-v" adds to it.
bool ReadFontDimension(const IConstNamedAttributes& attributes, const char* name, int current, int& value)
{
    // Without the attribute nothing changes. The raw text is kept so that '%' and a sign can be
    // looked for, because the integer read does not report them.
    const char* text = attributes.GetValue(name);
    if (text == nullptr)
        return false;
    // INT_MIN marks an unreadable number, so a text that actually reads as INT_MIN is also treated
    // as missing.
    const int read = Containers::GetIntAttribute(attributes, name, INT_MIN);
    if (read == INT_MIN)
        return false;
    // This is worked in long long so that current * read cannot overflow int. With current 12 and
    // read 150 from a text with '%', scaled is 12 * 150 / 100 = 18.
    const long long scaled =
        std::strchr(text, '%') != nullptr ? static_cast<long long>(current) * read / 100 : read;
    // The sign test comes last and wins over '%'. A text read as -4 gives current - 4, so 12
    // becomes 8, and a signed text with '%' adds its value instead of scaling.
    const long long result =
        std::strpbrk(text, "+-") != nullptr ? static_cast<long long>(current) + read : scaled;
    // Results past the int range, such as INT_MAX plus a positive offset, are clamped instead of
    // wrapping.
    value = static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
    return true;
}

// Arrays the parser's file lookups return.
using CPath = std::unique_ptr<char[]>;

// The system cursors by name: the id the resources manager maps to a platform cursor.
constexpr struct
{
    const char* name;
    int id;
} kSystemCursors[] = {
    {"normal", 0}, {"hand", 1},     {"cross", 2},  {"wait", 3},         {"up", 4},
    {"size", 5},   {"size_h", 6},   {"size_v", 7}, {"size_up_left", 8}, {"size_up_right", 9},
    {"no", 10},    {"working", 11}, {"Ibeam", 12}, {"open_hand", 13},
};

} // namespace

void ReadFontAttributes(Graphics::IFontDescription& font, const IConstNamedAttributes& attributes)
{
    if (const char* face = attributes.GetValue("font_face"))
        font.SetName(face);
    // Both dimensions are taken before font_size changes them. A percent or signed font_height or
    // font_width below therefore works from the description's earlier size, not from the one
    // font_size just set.
    const int width = font.GetWidth();
    const int height = font.GetHeight();
    if (const char* text = attributes.GetValue("font_size"))
    {
        const int value = Containers::GetIntAttribute(attributes, "font_size", INT_MIN);
        if (value != INT_MIN)
        {
            // A percent scales height and width together: height 16 and width 8 with a value of 50
            // become 8 and 4.
            if (std::strchr(text, '%') != nullptr)
            {
                font.SetHeight(static_cast<int>(static_cast<long long>(height) * value / 100));
                font.SetWidth(static_cast<int>(static_cast<long long>(width) * value / 100));
            }
            else
            {
                // A plain number sets the height and puts the width to 0.
                font.SetHeight(value);
                font.SetWidth(0);
            }
            // A signed text replaces what the branches above set. The height becomes the old
            // height plus the value, floored at 0 (height 12 with -20 gives 0), and the width
            // becomes 0.
            if (std::strpbrk(text, "+-") != nullptr)
            {
                font.SetHeight(
                    static_cast<int>(std::max<long long>(static_cast<long long>(height) + value, 0)));
                font.SetWidth(0);
            }
        }
    }
    // font_height and font_width are applied after font_size, so each overrides it on its own
    // axis.
    int value = 0;
    if (ReadFontDimension(attributes, "font_height", height, value))
        font.SetHeight(value);
    if (ReadFontDimension(attributes, "font_width", width, value))
        font.SetWidth(value);
    // Only the exact keywords change a setting; any other weight, decoration or style text leaves
    // the description as it was.
    if (Containers::IsAttributeEqual(attributes, "font_weight", "bold"))
        font.SetWeight(700);
    else if (Containers::IsAttributeEqual(attributes, "font_weight", "normal"))
        font.SetWeight(400);
    if (Containers::IsAttributeEqual(attributes, "text_decoration", "underline"))
        font.SetUnderline(true);
    else if (Containers::IsAttributeEqual(attributes, "text_decoration", "none"))
        font.SetUnderline(false);
    if (Containers::IsAttributeEqual(attributes, "font_style", "italic"))
        font.SetItalic(true);
    else if (Containers::IsAttributeEqual(attributes, "font_style", "normal"))
        font.SetItalic(false);
    // Keywords are matched exactly, so at most one entry applies and an unknown quality keeps the
    // current one.
    const struct
    {
        const char* name;
        int quality;
    } qualities[] = {{"cleartype", 2}, {"anti_alias", 1}, {"no_anti_alias", 3}, {"default", 0}};
    for (const auto& quality : qualities)
        if (Containers::IsAttributeEqual(attributes, "font_quality", quality.name))
            font.SetQuality(quality.quality);
    // Escapement changes only when the attribute is present; 0 is the fallback handed to the float
    // read.
    if (attributes.GetValue("font_escapement") != nullptr)
        font.SetEscapement(Containers::GetFloatAttribute(attributes, "font_escapement", 0.0f));
}

bool CSkinUIElementsHandler::OnLoadFont(const IConstNamedAttributes& attributes)
{
    // Empty defaults make a missing attribute come back as null or as an empty text, and both are
    // reported as an error.
    const CPath path(m_parser->GetFileAttribute(attributes, "file", "", ""));
    if (path == nullptr || path[0] == 0)
    {
        Log(kError, "Cannot load font. \"file\" attribute missing.");
        return false;
    }
    // A pipe or a device is never handed to the font loader: reading it could block for ever.
    if (m_parser->FileExists(path.get()) && !Graphics::IsRegularFile(path.get()))
    {
        Log(kError, Texts::Join({"'", path.get(), "': not a regular file, font not loaded."}).GetText());
        return false;
    }
    // The path is unloaded before it is loaded. It is recorded with the skin UI whether or not
    // loading succeeds; the load result only decides the message and the return value.
    Graphics::CFontManager::UnloadFontFile(path.get());
    const bool loaded = Graphics::CFontManager::LoadFontFile(path.get());
    m_skinUI->AddFontFile(path.get());
    if (!loaded)
    {
        Core::CCharString message("Could not load font ");
        message.Append(path.get(), false);
        Log(kError, message.GetText());
    }
    return loaded;
}

// key names what is charged, and path is used only in the message. A counted key passes without
// being charged again, and a refused key fails without a second message. transient counts in the
// limit test but is never added to used. With used 100, bytes 40 and transient 40, the test sees
// 180, and on success used becomes 140.
bool CSkinUIElementsHandler::AdmitImage(const char* key, const char* path, int64_t bytes, int64_t transient)
{
    CImageBudget& budget = m_skinUI->GetImageBudget();
    if (budget.counted.count(key) != 0)
        return true;
    if (budget.refused.count(key) != 0)
        return false;
    if (budget.used + bytes + transient > CImageBudget::kMaxBytes)
    {
        budget.refused.insert(key);
        Log(kError,
            Texts::Join({"'", path, "': the skin's images would take more than 256 MB, image not loaded."})
                .GetText());
        return false;
    }
    budget.used += bytes;
    budget.counted.insert(key);
    return true;
}

bool CSkinUIElementsHandler::AdmitImageFile(const char* path, Graphics::CImageFileHeader& header)
{
    // The header is reset first, so a missing file or a file that is not a PNG leaves it all zero.
    // A path the parser cannot find is admitted without cost.
    header = Graphics::CImageFileHeader();
    if (!m_parser->FileExists(path))
        return true;
    // A file already counted (or refused) is not looked at again: skins use one image in many places.
    CImageBudget& budget = m_skinUI->GetImageBudget();
    // The cache holds the header of every regular file read so far, PNG or not. The refused set is
    // looked up by the same path because AdmitImage below is called with path as its key.
    const auto sizes = budget.sizes.find(path);
    if (sizes != budget.sizes.end())
    {
        header = sizes->second;
        return budget.refused.count(path) == 0;
    }
    // A pipe or a device is never opened: reading it could block the host for ever.
    if (!Graphics::IsRegularFile(path))
    {
        // A non-regular file is never cached, so it is checked and reported again at each use.
        Log(kError, Texts::Join({"'", path, "': not a regular file, image not loaded."}).GetText());
        return false;
    }
    // A file that is not a PNG decodes to nothing and costs nothing.
    const bool png = Graphics::ReadImageFileHeader(path, header);
    // The header is cached before the PNG test, so a file that is not a PNG is not read again
    // either.
    budget.sizes.emplace(path, header);
    if (!png)
        return true;
    // The product is widened to 64 bits before multiplying. At 4 bytes per pixel, a 100 by 50
    // image charges 20000 bytes, plus 20000 transient when it is opaque.
    const int64_t pixels = int64_t{header.width} * header.height;
    // Opaque images pass through a copy of their pixels while they load.
    return AdmitImage(path, path, 4 * pixels, header.opaque ? 4 * pixels : 0);
}

bool CSkinUIElementsHandler::LoadStateImage(const IConstNamedAttributes& attributes,
                                            const CSkinParser::CTextParts& parts,
                                            Graphics::ISharedImage*& image, Graphics::ISharedBitmap*& hitTest)
{
    Graphics::CGraphicResourcesManager& cache = m_resources->GetGraphicResourcesManager();
    // The image path comes from the parser's variant lookup for the name parts, and the mask path
    // comes from the same lookup with '_mask' appended.
    const CPath imagePath(m_parser->FindVariantFileAttribute(attributes, parts));
    const CPath maskPath(
        m_parser->FindVariantFileAttributeWithSuffix(attributes, parts, MakeTextParts({"_mask"})));
    // masked, which is returned, needs the mask file to exist, while the choice of a masked image
    // below only needs a mask path.
    const bool masked = maskPath != nullptr && m_parser->FileExists(maskPath.get());
    // Every decoded picture counts against the window's budget before it is made: the image, its mask, their
    // combination (made through three more bitmaps of its size) and the hit-test bitmap.
    Graphics::CImageFileHeader header;
    // Without an image path nothing is charged and header stays zero, so the mask combination
    // below costs nothing.
    bool admitted = imagePath == nullptr || AdmitImageFile(imagePath.get(), header);
    if (admitted && maskPath != nullptr)
    {
        Graphics::CImageFileHeader maskHeader;
        const int64_t pixels = int64_t{header.width} * header.height;
        // The combination is charged under its own key joining both paths and is sized from the
        // image's header. A 100 by 50 image with a mask adds 20000 bytes and 60000 transient.
        admitted = AdmitImageFile(maskPath.get(), maskHeader) &&
                   AdmitImage(Texts::Join({imagePath.get(), "<+>", maskPath.get()}).GetText(),
                              imagePath.get(), 4 * pixels, 12 * pixels);
    }
    // A refused image yields null, and the caller then sets no picture for that state.
    image = imagePath == nullptr || !admitted ? nullptr
            : maskPath != nullptr             ? cache.GetMaskedImage(imagePath.get(), maskPath.get())
                                              : cache.GetImage(imagePath.get());
    // The hit-test bitmap is looked up with '_mouse' and '_mask' appended and is admitted whether
    // or not the image was.
    const CPath hitPath(
        m_parser->FindVariantFileAttributeWithSuffix(attributes, parts, MakeTextParts({"_mouse", "_mask"})));
    Graphics::CImageFileHeader hitHeader;
    // It is charged at one byte per pixel under a 'bitmap:' key, so a file used both as an image
    // and as a hit-test bitmap is counted once for each use.
    const bool hitAdmitted = hitPath != nullptr && AdmitImageFile(hitPath.get(), hitHeader) &&
                             AdmitImage(Texts::Join({"bitmap:", hitPath.get()}).GetText(), hitPath.get(),
                                        int64_t{hitHeader.width} * hitHeader.height, 0);
    hitTest = hitAdmitted ? cache.GetBitmap(hitPath.get()) : nullptr;
    return masked;
}

bool CSkinUIElementsHandler::LoadImageAttribute(const IConstNamedAttributes& attributes, const char* name,
                                                Graphics::ISharedImage*& image,
                                                Graphics::ISharedBitmap*& hitTest)
{
    // A single-part name such as 'image' is looked up with no state suffix.
    return LoadStateImage(attributes, MakeTextParts({name}), image, hitTest);
}

GUI::ICursor* CSkinUIElementsHandler::ReadCursor(const IConstNamedAttributes& attributes)
{
    const CPath path(m_parser->GetFileAttribute(attributes, "cursor", "", ""));
    if (path == nullptr || path[0] == 0)
        return nullptr;
    // The 'system::' marker is searched for anywhere in the returned path. The cursor name is all
    // the text after it, matched exactly against the table.
    if (const char* system = std::strstr(path.get(), "system::"))
    {
        const char* name = system + std::strlen("system::");
        for (const auto& cursor : kSystemCursors)
            if (std::strcmp(cursor.name, name) == 0)
                return m_resources->CreateSystemCursor(cursor.id);
        // An unknown name only warns and returns null, so the widget keeps its cursor.
        Core::CCharString message;
        message.Format("'%s': unknown system cursor. Using default cursor instead.", name);
        Log(kWarning, message.GetText());
        return nullptr;
    }
    // Any other path is loaded as a cursor file, and the caller owns the cursor returned.
    GUI::ICursor* cursor = m_resources->LoadCursorFile(path.get());
    if (cursor == nullptr)
    {
        Core::CCharString message;
        message.Format("'%s': could not load cursor. Using default cursor instead.", path.get());
        Log(kWarning, message.GetText());
    }
    return cursor;
}

void CSkinUIElementsHandler::ReadCursorAttribute(GUI::IWidgetBase& widget,
                                                 const IConstNamedAttributes& attributes)
{
    // The widget keeps a clone.
    std::unique_ptr<GUI::ICursor> cursor(ReadCursor(attributes));
    // Without a cursor the widget's own setting stays.
    if (cursor != nullptr)
        widget.SetCursor(cursor.get());
}

} // namespace Orvik::SkinEngine
