#include "skin/ui/SkinSize.h"

#include "core/attributes/AttributeHelpers.h"
#include "graphics/resources/GraphicResourcesManager.h"
#include "skin/ui/elements/TextParts.h"

#include <memory>

namespace Orvik::SkinEngine
{

CSkinSizeReader::CSkinSizeReader()
{
    m_parser.SetRootElementName("SKIN");
    m_parser.RegisterStartElementHandler(
        "SKIN", new Core::TArgReturnCommand<CSkinSizeReader, bool, const Containers::IConstNamedAttributes&>(
                    this, &CSkinSizeReader::OnSkin));
}

CSkinSizeReader::EResult CSkinSizeReader::Read(const char* path, Core::C2DSize& size)
{
    m_result = EResult::kUnreadable;
    m_size = Core::C2DSize(0, 0);
    m_parser.Parse(path);
    m_parser.ClearFileExistsCache();
    m_log.Clear();
    size = m_result == EResult::kGiven ? m_size : Core::C2DSize(0, 0);
    return m_result;
}

bool CSkinSizeReader::OnSkin(const Containers::IConstNamedAttributes& attributes)
{
    // As the skin's root sizes its window: the given width and height, else the background image's own size
    // unless it is tiled. One size given alone keeps the other of the window as it is then, which only the
    // load knows.
    m_parser.StopReading();
    const int width = Containers::GetIntAttribute(attributes, "width", -1);
    const int height = Containers::GetIntAttribute(attributes, "height", -1);
    m_result = EResult::kFromContent;
    if (width != -1 || height != -1)
    {
        if (width > 0 && height > 0)
        {
            m_size = Core::C2DSize(width, height);
            m_result = EResult::kGiven;
        }
        return true;
    }
    if (attributes.GetValue("background_image") == nullptr ||
        Containers::IsAttributeEqual(attributes, "repeat", "true"))
        return true;
    const std::unique_ptr<char[]> image(
        m_parser.FindVariantFileAttribute(attributes, MakeTextParts({"background_image"})));
    Graphics::CImageFileHeader header;
    if (image != nullptr && Graphics::ReadImageFileHeader(image.get(), header))
    {
        m_size = Core::C2DSize(header.width, header.height);
        m_result = EResult::kGiven;
    }
    return true;
}

} // namespace Orvik::SkinEngine
