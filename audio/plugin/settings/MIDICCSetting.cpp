/*
 * Holds one MIDI control-change mapping in relaxed atomics, turns controller values into plain
 * parameter values and back through the mapping's curve and range, and copies mappings between
 * collections. Setters and DeSerialize store through StoreIfChanged and fire the change events
 * only when something differed, while Assign and the copy constructors store without firing.
 * Serialize and DeSerialize share the item names, and the curve is kept as its stored text from
 * the value-curve table.
 */
#include "audio/plugin/settings/MIDICCSetting.h"

#include "audio/plugin/settings/StoreIfChanged.h"
#include "core/numbers/FloatToInt.h"
#include "core/runtime/FactoryRegistrar.h"
#include "serialization/streams/DataStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvik::Audio::Plugin
{

namespace Objects = DataModel::Objects;

namespace
{

const Runtime::TFactoryRegistrar<CMIDICCSetting> s_midiCCSettingRegistrar;

constexpr int kMaxChannel = 16;
constexpr int kMaxNumber = 127;

// The curve id of a stored text (exact comparison), or -1.
int CurveOfStoredName(const char* text)
{
    // Linear search over the curve table; a text that matches no entry gives -1, which DeSerialize
    // counts as a refused item.
    for (int curve = 0; curve < Objects::kValueCurveCount; ++curve)
    {
        if (std::strcmp(text, Objects::g_valueCurveStoredNames[curve]) == 0)
            return curve;
    }
    return -1;
}

// Reads an int item into value when it lies in [low, high]; false (value untouched) otherwise.
bool ReadBoundedInt(const Serialization::IReadDataStream& stream, const char* name, int low, int high,
                    int& value)
{
    int read = value;
    if (!stream.ReadInt(name, read) || read < low || read > high)
        return false;
    value = read;
    return true;
}

bool ReadFiniteFloat(const Serialization::IReadDataStream& stream, const char* name, float& value)
{
    float read = value;
    if (!stream.ReadFloat(name, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace

CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other) : CMIDICCSetting()
{
    Assign(other);
}

CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& other) : CMIDICCSetting()
{
    Assign(other);
}

CMIDICCSetting& CMIDICCSetting::Assign(const IMIDICCSetting& other)
{
    m_channel.store(other.GetChannel(), kRelaxed);
    m_number.store(other.GetNumber(), kRelaxed);
    m_enabled.store(other.IsEnabled(), kRelaxed);
    m_curve.store(other.GetCurve(), kRelaxed);
    m_min.store(other.GetMin(), kRelaxed);
    m_max.store(other.GetMax(), kRelaxed);
    return *this;
}

void CMIDICCSetting::Enable(bool enabled)
{
    if (!StoreIfChanged(m_enabled, enabled))
        return;
    m_enableChanged.Notify();
    m_changed.Notify();
}

void CMIDICCSetting::SetChannel(int channel)
{
    if (StoreIfChanged(m_channel, channel))
        m_changed.Notify();
}

void CMIDICCSetting::SetNumber(int number)
{
    if (StoreIfChanged(m_number, number))
        m_changed.Notify();
}

void CMIDICCSetting::SetCurve(EParamValueCurve curve)
{
    if (StoreIfChanged(m_curve, static_cast<int>(curve)))
        m_changed.Notify();
}

void CMIDICCSetting::SetMin(float value)
{
    if (StoreIfChanged(m_min, value))
        m_changed.Notify();
}

void CMIDICCSetting::SetMax(float value)
{
    if (StoreIfChanged(m_max, value))
        m_changed.Notify();
}

bool CMIDICCSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int version = 1;
    const int curve = m_curve.load(kRelaxed);
    // Each write call stands left of the &&, so it runs even after an earlier one failed; the
    // answer is false if any failed.
    bool written = stream.WriteInt("channel", GetChannel());
    written = stream.WriteInt("version", version) && written;
    written = stream.WriteInt("number", GetNumber()) && written;
    written = stream.WriteBool("enabled", IsEnabled()) && written;
    // An out-of-table curve id would index past g_valueCurveStoredNames, so it is checked first
    // and only makes the answer false.
    if (curve >= 0 && curve < Objects::kValueCurveCount)
        written = stream.WriteString("curve", Objects::g_valueCurveStoredNames[curve]) && written;
    else
        written = false;
    written = stream.WriteFloat("min", GetMin()) && written;
    written = stream.WriteFloat("max", GetMax()) && written;
    return written;
}

bool CMIDICCSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The locals start at the stored values, so an item that is missing or refused keeps the
    // current one; only the curve falls back to linear instead.
    int channel = GetChannel();
    int number = GetNumber();
    bool enabled = IsEnabled();
    int curve = Objects::kValueCurveLinear;
    float min = GetMin();
    float max = GetMax();

    int version = 1;
    bool read = stream.ReadInt("version", version);
    read = ReadBoundedInt(stream, "channel", 0, kMaxChannel, channel) && read;
    read = ReadBoundedInt(stream, "number", 0, kMaxNumber, number) && read;
    read = stream.ReadBool("enabled", enabled) && read;

    char* text = nullptr;
    // A failed read and a null text both count as missing; the text is released with delete[] on
    // every path below.
    if (stream.ReadString("curve", text) && text)
    {
        const int named = CurveOfStoredName(text);
        if (named >= 0)
            curve = named;
        else
            read = false;
    }
    else
    {
        read = false;
    }
    delete[] text;

    read = ReadFiniteFloat(stream, "min", min) && read;
    read = ReadFiniteFloat(stream, "max", max) && read;

    // Every value is stored before any event fires, so a listener sees the whole new setting.
    bool changed = StoreIfChanged(m_channel, channel);
    changed = StoreIfChanged(m_number, number) || changed;
    // Kept apart from changed so the enable-changed event fires only for the flag, while the
    // changed event below still covers it.
    const bool enableChanged = StoreIfChanged(m_enabled, enabled);
    changed = StoreIfChanged(m_curve, curve) || changed;
    changed = StoreIfChanged(m_min, min) || changed;
    changed = StoreIfChanged(m_max, max) || changed;
    if (enableChanged)
        m_enableChanged.Notify();
    if (changed || enableChanged)
        m_changed.Notify();
    return read;
}

float ControllerValueToPlain(const IMIDICCSetting& setting, int value)
{
    const Math::IFunction* direct = nullptr;
    const Math::IFunction* inverse = nullptr;
    Objects::GetValueCurveFunctions(setting.GetCurve(), direct, inverse);
    // value / 127 maps 0..127 onto 0..1 for the curve; for example, min 20, max 80 and a curve
    // result of 0.5 give 20 + 0.5 * 60 = 50.
    const float y = direct->Evaluate(static_cast<float>(value) * (1.0f / 127.0f));
    return setting.GetMin() + y * (setting.GetMax() - setting.GetMin());
}

int PlainToControllerValue(const IMIDICCSetting& setting, float plain)
{
    const float range = setting.GetMax() - setting.GetMin();
    // With min 20 and max 80, a plain 50 gives x = 0.5; with an empty range (min equal to max, say
    // 5), a plain 5.3 gives the offset 0.3.
    float x = range != 0.0f ? (plain - setting.GetMin()) / range : plain - setting.GetMin();
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    const Math::IFunction* direct = nullptr;
    const Math::IFunction* inverse = nullptr;
    Objects::GetValueCurveFunctions(setting.GetCurve(), direct, inverse);
    const float v = direct->Evaluate(x) * 127.0f + 0.5f;
    // 0.5 is added before FloatToInt; results of 127 or more give 127 and negative ones give 0, so
    // the answer stays within 0..127.
    return v >= 127.0f ? 127 : std::max(0, Core::FloatToInt(v));
}

void CopyMIDICCSettingValues(const Containers::TIConstVector<IMIDICCSetting>& source,
                             Containers::TIVector<IMIDICCSetting>& target)
{
    // Only the indexes both vectors hold are copied; extra target elements keep their values and
    // extra source elements are ignored.
    const int count = std::min(source.GetCount(), target.GetCount());
    for (int i = 0; i < count; ++i)
    {
        const IMIDICCSetting& from = source.GetConstItem(i);
        IMIDICCSetting& to = target.GetItem(i);
        // Each setter fires the target's events only when its value differs, so equal settings
        // copy silently.
        to.SetChannel(from.GetChannel());
        to.Enable(from.IsEnabled());
        to.SetNumber(from.GetNumber());
        to.SetCurve(from.GetCurve());
        to.SetMax(from.GetMax());
        to.SetMin(from.GetMin());
    }
}

void AssignMIDICCSettings(CMIDICCSettings& target, const Containers::TIConstVector<IMIDICCSetting>& source)
{
    target.Assign(source);
}

} // namespace Orvik::Audio::Plugin
