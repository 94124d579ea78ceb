/*
 * Implements the observable font description. Each setter stores a value only when it differs,
 * using the same comparisons as HaveSameFields, and then notifies the change event once. Assign
 * copies all fields in one step, so observers hear a single change.
 */
#include "graphics/fonts/FontDescription.h"

#include <cmath>
#include <cstring>

namespace Orvik::Graphics
{

namespace
{

bool SameEscapement(float first, float second)
{
    // NaN never equals itself, so without the second test every setting of a NaN escapement would
    // notify again.
    return first == second || (std::isnan(first) && std::isnan(second));
}

bool SameName(const char* first, const char* second)
{
    // A null name counts as the empty string, so setting null on an empty name, or the reverse,
    // changes nothing.
    return std::strcmp(first != nullptr ? first : "", second != nullptr ? second : "") == 0;
}

template <class T> void Store(T& field, T value, Core::CEventProvider& event)
{
    if (field == value)
        return;
    field = value;
    event.Notify();
}

} // namespace

bool HaveSameFontKey(const IFontDescription& first, const IFontDescription& second)
{
    // Width, quality, underline and the style flag take no part, so descriptions that differ only
    // in those share a font key.
    return SameName(first.GetName(), second.GetName()) &&
           SameEscapement(first.GetEscapement(), second.GetEscapement()) &&
           first.GetHeight() == second.GetHeight() && first.GetWeight() == second.GetWeight() &&
           first.IsItalic() == second.IsItalic();
}

bool HaveSameFields(const IFontDescription& first, const IFontDescription& second)
{
    return HaveSameFontKey(first, second) && first.GetWidth() == second.GetWidth() &&
           first.GetQuality() == second.GetQuality() && first.IsUnderline() == second.IsUnderline() &&
           first.GetStyleFlag() == second.GetStyleFlag();
}

CFontDescription::CFontDescription(const CFontDescription& other)
    : IFontDescription(), m_name(other.m_name), m_width(other.m_width), m_height(other.m_height),
      m_quality(other.m_quality), m_weight(other.m_weight), m_italic(other.m_italic),
      m_underline(other.m_underline), m_styleFlag(other.m_styleFlag), m_escapement(other.m_escapement)
{
}

void CFontDescription::SetName(const char* name)
{
    if (SameName(m_name.GetText(), name))
        return;
    m_name.Assign(name);
    m_changeEvent.Notify();
}

void CFontDescription::SetWidth(int width)
{
    Store(m_width, width, m_changeEvent);
}

void CFontDescription::SetHeight(int height)
{
    Store(m_height, height, m_changeEvent);
}

void CFontDescription::SetQuality(int quality)
{
    Store(m_quality, quality, m_changeEvent);
}

void CFontDescription::SetWeight(int weight)
{
    Store(m_weight, weight, m_changeEvent);
}

void CFontDescription::SetItalic(bool italic)
{
    Store(m_italic, italic, m_changeEvent);
}

void CFontDescription::SetUnderline(bool underline)
{
    Store(m_underline, underline, m_changeEvent);
}

void CFontDescription::SetStyleFlag(bool flag)
{
    Store(m_styleFlag, flag, m_changeEvent);
}

void CFontDescription::SetEscapement(float escapement)
{
    if (SameEscapement(m_escapement, escapement))
        return;
    m_escapement = escapement;
    m_changeEvent.Notify();
}

void CFontDescription::Assign(const IFontDescription& other)
{
    // Copying itself or an equal description returns before any store, so nothing is notified.
    if (&other == static_cast<IFontDescription*>(this) || HaveSameFields(*this, other))
        return;
    // The fields are written directly rather than through the setters, so the event fires once
    // below instead of once per field.
    m_escapement = other.GetEscapement();
    m_name.Assign(other.GetName());
    m_height = other.GetHeight();
    m_italic = other.IsItalic();
    m_quality = other.GetQuality();
    m_styleFlag = other.GetStyleFlag();
    m_underline = other.IsUnderline();
    m_weight = other.GetWeight();
    m_width = other.GetWidth();
    m_changeEvent.Notify();
}

void CFontDescription::AssignDescription(const CFontDescription& other)
{
    Assign(other);
}

} // namespace Orvik::Graphics
