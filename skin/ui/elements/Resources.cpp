#include "core/attributes/AttributeHelpers.h"
#include "graphics/images/Image.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/TextParts.h"

#include <cstring>
#include <memory>

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

constexpr int kWarning = 1;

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

bool CSkinUIElementsHandler::LoadStateImage(const IConstNamedAttributes& attributes,
                                            const CSkinParser::CTextParts& parts,
                                            Graphics::ISharedImage*& image, Graphics::ISharedBitmap*& hitTest)
{
    Graphics::CGraphicResourcesManager& cache = m_resources->GetGraphicResourcesManager();
    const CPath imagePath(m_parser->FindVariantFileAttribute(attributes, parts));
    const CPath maskPath(
        m_parser->FindVariantFileAttributeWithSuffix(attributes, parts, MakeTextParts({"_mask"})));
    const bool masked = maskPath != nullptr && m_parser->FileExists(maskPath.get());
    image = imagePath == nullptr  ? nullptr
            : maskPath != nullptr ? cache.GetMaskedImage(imagePath.get(), maskPath.get())
                                  : cache.GetImage(imagePath.get());
    const CPath hitPath(
        m_parser->FindVariantFileAttributeWithSuffix(attributes, parts, MakeTextParts({"_mouse", "_mask"})));
    hitTest = hitPath != nullptr ? cache.GetBitmap(hitPath.get()) : nullptr;
    return masked;
}

bool CSkinUIElementsHandler::LoadImageAttribute(const IConstNamedAttributes& attributes, const char* name,
                                                Graphics::ISharedImage*& image,
                                                Graphics::ISharedBitmap*& hitTest)
{
    return LoadStateImage(attributes, MakeTextParts({name}), image, hitTest);
}

GUI::ICursor* CSkinUIElementsHandler::ReadCursor(const IConstNamedAttributes& attributes)
{
    const CPath path(m_parser->GetFileAttribute(attributes, "cursor", "", ""));
    if (path == nullptr || path[0] == 0)
        return nullptr;
    if (const char* system = std::strstr(path.get(), "system::"))
    {
        const char* name = system + std::strlen("system::");
        for (const auto& cursor : kSystemCursors)
            if (std::strcmp(cursor.name, name) == 0)
                return m_resources->CreateSystemCursor(cursor.id);
        Core::CCharString message;
        message.Format("'%s': unknown system cursor. Using default cursor instead.", name);
        Log(kWarning, message.GetText());
        return nullptr;
    }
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
    if (cursor != nullptr)
        widget.SetCursor(cursor.get());
}

} // namespace Orvik::SkinEngine
