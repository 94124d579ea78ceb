#pragma once

#include "core/geometry/2DSize.h"
#include "core/log/MemMessageLog.h"
#include "skin/language/SkinParser.h"

namespace Orvik::SkinEngine
{

// The size a skin's window opens at, read from the skin file's root element alone (its "width" and "height",
// else the size of a background image that is not tiled, read from the image file's header), without
// building the skin: the rest of the file is not read. Reuses its parser from one read to the next. One
// thread at a time.
class CSkinSizeReader
{
public:
    enum class EResult
    {
        // No SKIN root element could be read (no such file, not XML, another root): the skin does not load.
        kUnreadable,
        // The root gives no size: the skin's content sizes it, known only once the skin is built.
        kFromContent,
        // The size is the one the window takes.
        kGiven,
    };

    CSkinSizeReader();
    CSkinSizeReader(const CSkinSizeReader&) = delete;
    CSkinSizeReader& operator=(const CSkinSizeReader&) = delete;

    // The size in `size` with kGiven, else 0 x 0.
    EResult Read(const char* path, Core::C2DSize& size);

private:
    bool OnSkin(const Containers::IConstNamedAttributes& attributes);

    CoreUtilities::CMemMessageLog m_log;
    CSkinParser m_parser{&m_log};
    EResult m_result = EResult::kUnreadable;
    Core::C2DSize m_size;
};

} // namespace Orvik::SkinEngine
