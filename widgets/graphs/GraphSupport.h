#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/numbers/FloatToInt.h"
#include "graphics/bitmaps/Bitmap.h"
#include "graphics/colors/HSVColorGradient.h"
#include "widgets/parameters/ParamViewerConfig.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace Orvik::DataModel::GUIWidgets
{

// The pixel of a coordinate: a + 0.5 in double, truncated with saturation.
inline int32_t RoundToPixel(double value)
{
    return Core::FloatToInt(value + 0.5);
}

// How far a zoomed axis reaches beyond a widget of that length, in pixels.
inline float ExtraPixels(const Controls::IParamViewerConfig& axis, int32_t length)
{
    return (axis.GetZoom() - 1.0f) * static_cast<float>(length);
}

// Stores the value when it differs from the field; true when it did.
template <class T> bool StoreChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

inline bool StoreChanged(Graphics::CRGBColor& field, const Graphics::CRGBColor& value)
{
    if (field.Equals(value))
        return false;
    field = value;
    return true;
}

// The opaque pixel word (0xFFRRGGBB, bytes B, G, R, A in memory) of the gradient's colour at a position. The
// colour is computed into rgb, which keeps its previous value where the gradient leaves it alone (far
// outside 0..1), so callers carry it from one pixel to the next.
inline uint32_t GradientPixel(const Graphics::CHSVColorGradient& gradient, float position,
                              Graphics::CRGBColor& rgb)
{
    gradient.GetColor(position, rgb);
    return 0xFF000000u + (uint32_t{rgb.r} << 16) + (uint32_t{rgb.g} << 8) + uint32_t{rgb.b};
}

// The 32-bit pixels of a bitmap that only grows: when it is narrower or lower than (width, height) it is
// resized, a new zeroed bitmap, to at least that size and at least its own; null when the bitmap cannot be
// that large.
inline uint32_t* GrowBitmap(Graphics::CDIBBitmap& bitmap, int32_t width, int32_t height)
{
    const Core::C2DSize size = bitmap.GetSize();
    if (size.width < width || size.height < height)
        bitmap.Resize(Core::C2DSize(std::max(size.width, width), std::max(size.height, height)));
    const Core::C2DSize grown = bitmap.GetSize();
    if (grown.width < width || grown.height < height || bitmap.GetBitsPerPixel() != 32)
        return nullptr;
    return reinterpret_cast<uint32_t*>(bitmap.GetData());
}

// The registrations of a graph's commands on the events of what it shows: each Listen adds a command to an
// event, and the destructor removes them all. The events must outlive the set. User-interface thread only.
class CGraphListeners
{
public:
    static constexpr int kMaxListeners = 8;

    CGraphListeners() = default;
    ~CGraphListeners()
    {
        for (int i = m_count - 1; i >= 0; --i)
            m_hooks[i].first->RemoveListener(m_hooks[i].second);
    }
    CGraphListeners(const CGraphListeners&) = delete;
    CGraphListeners& operator=(const CGraphListeners&) = delete;

    // Ignored beyond kMaxListeners registrations (no graph needs that many).
    void Listen(Core::IEventProvider* event, Core::ICommand* command)
    {
        if (m_count == kMaxListeners)
            return;
        event->AddListener(command);
        m_hooks[m_count++] = {event, command};
    }

private:
    std::array<std::pair<Core::IEventProvider*, Core::ICommand*>, kMaxListeners> m_hooks{};
    int m_count = 0;
};

// The extra-pixels-changed event of a zoomable graph, with the command that fires it (added to the graph's
// own size event and to its axes' zoom events).
class CExtraPixelsEvent : public Core::CEventProvider
{
public:
    CExtraPixelsEvent() = default;
    Core::ICommand* GetTrigger() { return &m_trigger; }

private:
    Core::TConstCommand<Core::INotify> m_trigger{this, &Core::INotify::Notify};
};

} // namespace Orvik::DataModel::GUIWidgets
