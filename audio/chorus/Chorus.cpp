/*
 * Implements a mono chorus filter. Plain parameter vectors and variations of up to three orders
 * are converted into working rows in sample-loop units, and UpdateInternals derives the gains,
 * delay, depth and LFO settings from row 0. For each block, Process picks one sample loop: a dry
 * pass when there is no line data, the contiguous steady or ramp loops for unit strides, or the
 * general strided loop, which integrates the rows after each sample under a ramp. ProcessPair
 * drives two choruses that are in step through one loop, reading the LFO once per sample for both.
 * The descriptions, presets, product and process info and the decibel table are function-local
 * statics that the first constructor builds.
 */
#include "audio/chorus/Chorus.h"

#include "audio/chorus/DecibelTable.h"
#include "audio/dsp/algorithm/Truncate.h"
#include "audio/dsp/streams/StreamFunctions.h"
#include "core/numbers/FloatToInt.h"
#include "core/numbers/LookupTable.h"
#include "datamodel/converters/EnumToText.h"
#include "datamodel/converters/ParamValueToText.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <vector>

namespace PluginsFilters
{

using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Algorithm::CLFO;
using Orvik::DataModel::Objects::CEnumToText;
using Orvik::DataModel::Objects::CParamInfo;
using Orvik::DataModel::Objects::CParamValueToText;
using Orvik::DataModel::Objects::CProductInfo;
using Orvik::DataModel::Objects::IConstProductInfo;
using Orvik::DataModel::Objects::kParamTypeFloat;
using Orvik::DataModel::Objects::kParamTypeInt;

namespace Detail
{

const CDecibelTable& DecibelTable()
{
    // Built on the first call under C++ one-time static initialization, from kDecibelPoints values
    // of FromdB between kLowestDecibels and kHighestDecibels; every chorus then holds a pointer to
    // this one table.
    static const CDecibelTable s_table(kDecibelPoints, &Orvik::Math::FunctionsLibrary::FromdB,
                                       kLowestDecibels, kHighestDecibels);
    return s_table;
}

} // namespace Detail

namespace
{

using Detail::DecibelTable;

// The other shared objects of every chorus. Each is built on first use; the constructor of the first chorus
// uses them all, so the audio thread never builds one.
CParamValueToText* Format(const char* format)
{
    // Each call builds a new formatter around the printf-style pattern it receives, so every
    // description gets its own.
    return new CParamValueToText(format, false, "{value}");
}

// The init description first, then the input descriptions in EParam order, so that inputs[p]
// describes parameter p.
struct SDescriptions
{
    CParamInfo maxDelay;
    CParamInfo inputs[CChorus::kParamCount];
};

const SDescriptions& Descriptions()
{
    // The inputs must follow the EParam order (kGain through kShape): Append copies them by
    // position, and ConvertRow reads values by the same indexes.
    static const SDescriptions s_descriptions = {
        CParamInfo(kParamTypeFloat, "max delay", "ms", "this caracterizes the maximun available Chorus delay",
                   nullptr, 0.0f, 60.0f, 40.0f),
        {
            CParamInfo(kParamTypeFloat, "Gain", "dB", "Input gain.", Format("%+.1f"), -20.0f, 20.0f, 0.0f, 1),
            CParamInfo(kParamTypeFloat, "Dry", "%", "Amount of dry input signal.", Format("%.0f"), 0.0f,
                       100.0f, 100.0f, 1),
            CParamInfo(kParamTypeFloat, "Wet", "%",
                       "Amount of wet signal (signal modified by the variable delay).", Format("%.0f"), 0.0f,
                       100.0f, 70.0f, 1),
            CParamInfo(kParamTypeFloat, "Delay", "ms", "Average delay applied to the input signal.",
                       Format("%.2f"), 0.0f, 30.0f, 20.0f, 1),
            CParamInfo(kParamTypeFloat, "Depth", "%",
                       "Depth of the chorus effect: amount of delay variation around the average delay.",
                       Format("%.0f"), 0.0f, 100.0f, 70.0f, 1),
            CParamInfo(kParamTypeFloat, "Rate", "Hz", "Rate of the LFO.", Format("%.2f"), 0.0f, 20.0f, 0.4f,
                       1),
            CParamInfo(kParamTypeFloat, "Phase", "%",
                       "Absolute phase of the LFO. Can be used to synchronize effects on several tracks.",
                       Format("%.0f"), 0.0f, 100.0f, 0.0f, 1),
            CParamInfo(
                kParamTypeInt, "Shape", "",
                "Selects one of the two available shapes for the LFO: sine (0) or triangle (1) waveform.",
                new CEnumToText("Sine;Triangle", 0), 0.0f, 1.0f, 0.0f, 1),
        },
    };
    return s_descriptions;
}

const CProductInfo& ProductInfo()
{
    static const CProductInfo s_productInfo("Chorus", "2.0", "Copyright (c) Dovrel Audio",
                                            "Classic Chorus Effect");
    return s_productInfo;
}

const CProcessInfo& MonoProcessInfo()
{
    // One input and one output stream, the single stream pair that Process reads and writes.
    static const CProcessInfo s_processInfo(1, 1);
    return s_processInfo;
}

const CLegacyPresets& Presets()
{
    // The values are plain input values in EParam order; for example, "Clean Chorus" sets Delay 20
    // ms, Depth 30 %, Rate 0.4 Hz and Shape 0 (sine).
    struct SPreset
    {
        const char* name;
        int type;
        float values[CChorus::kParamCount];
    };
    static const SPreset s_table[] = {
        {"Clean Chorus", ILegacyPreset::kFixed, {0.0f, 100.0f, 100.0f, 20.0f, 30.0f, 0.4f, 0.0f, 0.0f}},
        {"Drive Chorus", ILegacyPreset::kFixed, {0.0f, 100.0f, 100.0f, 10.0f, 10.0f, 1.2f, 0.0f, 0.0f}},
        {"Crazy Voice", ILegacyPreset::kFixed, {0.0f, 100.0f, 100.0f, 20.0f, 100.0f, 2.8f, 0.0f, 0.0f}},
        {"Normalized", ILegacyPreset::kFixed, {-6.0f, 100.0f, 100.0f, 15.0f, 50.0f, 0.6f, 0.0f, 0.0f}},
        {"De-pitch", ILegacyPreset::kFixed, {0.0f, 0.0f, 100.0f, 30.0f, 71.0f, 2.0f, 0.0f, 0.0f}},
        {"Short Delay", ILegacyPreset::kFixed, {-3.0f, 100.0f, 100.0f, 30.0f, 30.0f, 0.0f, 0.0f, 0.0f}},
        {"Oscillator", ILegacyPreset::kFixed, {-3.0f, 100.0f, 100.0f, 20.0f, 75.0f, 3.0f, 0.0f, 1.0f}},
        {"Vibrato", ILegacyPreset::kFixed, {0.0f, 0.0f, 100.0f, 6.0f, 42.0f, 4.5f, 0.0f, 0.0f}},
        {"Gargle", ILegacyPreset::kFixed, {0.0f, 100.0f, 100.0f, 14.0f, 75.0f, 10.0f, 0.0f, 0.0f}},
        {"Random", ILegacyPreset::kRandom, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f}},
    };
    // The lambda runs once, on the first call, and builds the collection from the table's entries
    // in order.
    static const CLegacyPresets s_presets = []
    {
        std::vector<CLegacyPreset> presets;
        presets.reserve(std::size(s_table));
        for (const SPreset& preset : s_table)
        {
            presets.emplace_back(preset.type, CParamsValues(CChorus::kParamCount, preset.values), preset.name,
                                 "");
        }
        return CLegacyPresets(static_cast<int>(presets.size()), presets.data());
    }();
    return s_presets;
}

// Appends copies of count descriptions to a filter's collection.
void Append(CParamInfos& infos, const CParamInfo* items, int count)
{
    // Grows the vector by count and assigns the items after the existing entries; with 2 present
    // and count 8, entries 2 to 9 receive items[0] to items[7].
    const int first = infos.GetCount();
    infos.GetVector().SetSize(first + count, false);
    for (int i = 0; i < count; ++i)
    {
        infos.GetVector()[first + i] = items[i];
    }
}

} // namespace

// m_pLFO stores only the address of m_sine, so taking it before that member is constructed is
// fine; the constructor selects the sine and leaves the delay line unsized.
CChorus::CChorus() : m_pDecibels(&DecibelTable()), m_pLFO(&m_sine), m_triangle(kLFOSize), m_sine(kLFOSize)
{
    const SDescriptions& descriptions = Descriptions();
    Append(m_initParamsInfo, &descriptions.maxDelay, 1);
    Append(m_inputParamsInfo, descriptions.inputs, kParamCount);
    ProductInfo();
    MonoProcessInfo();
    Presets();
    // Both tables are filled here, so a later shape switch in UpdateInternals only swaps the
    // pointer; the sine spans [-1, 1], the range that (modulation x depth + 1) x delay relies on.
    m_triangle.FillTriangle();
    m_sine.FillSine(-1.0f, 1.0f);
}

// m_pLFO must point at this object's own table, so the choice is recomputed from other's
// selection; copying other's pointer would make this chorus read and advance other's LFO.
CChorus::CChorus(const CChorus& other)
    : CBaseCoreDSPFilter(other), m_pDecibels(other.m_pDecibels), m_internalsRate(other.m_internalsRate),
      m_dryGain(other.m_dryGain), m_wetGain(other.m_wetGain), m_delay(other.m_delay), m_depth(other.m_depth),
      m_pLFO(other.IsTriangleSelected() ? &m_triangle : &m_sine), m_line(other.m_line),
      m_triangle(other.m_triangle), m_sine(other.m_sine)
{
    // All three rows (current values and the increments of orders 1 and 2) are copied as one flat
    // block of 3 x 8 floats.
    std::copy(&other.m_values[0][0], &other.m_values[0][0] + 3 * kParamCount, &m_values[0][0]);
}

const IConstProductInfo& CChorus::GetProductInfo() const
{
    return ProductInfo();
}

const ILegacyPresets& CChorus::GetLegacyPresets() const
{
    return Presets();
}

const IProcessInfo& CChorus::GetProcessInfo() const
{
    return MonoProcessInfo();
}

float CChorus::DecibelsToGain(float decibels) noexcept
{
    return DecibelTable().GetValue(decibels);
}

void CChorus::SetInputParamsValues(const IConstParamsValues& values) noexcept
{
    // While the rate is 0, the Delay conversion (ms x rate) would give 0 samples, so the values
    // are dropped; a count other than kParamCount leaves row 0 and the internals unchanged.
    if (m_sampleRate == 0.0 || !Convert(values, m_values[0]))
    {
        return;
    }
    UpdateInternals();
}

bool CChorus::Convert(const IConstParamsValues& values, Row& row) const noexcept
{
    // The plug-in's own vectors (and its variations' orders) are read without a call per value: this runs
    // for every order of every block that ramps.
    if (typeid(values) == typeid(CParamsValues))
    {
        // dynamic_cast to void* gives the most-derived object's address, and the exact typeid
        // match shows that this object is a CParamsValues, so the static_cast lands on it.
        const auto& concrete = *static_cast<const CParamsValues*>(dynamic_cast<const void*>(&values));
        // The qualified calls bind statically, avoiding a virtual call for each value.
        if (concrete.CParamsValues::GetCount() != kParamCount)
        {
            return false;
        }
        ConvertRow([&](int p) { return concrete.CParamsValues::GetValue(p); }, row);
        return true;
    }
    if (values.GetCount() != kParamCount)
    {
        return false;
    }
    ConvertRow([&](int p) { return values.GetValue(p); }, row);
    return true;
}

template <class Read> void CChorus::ConvertRow(const Read& value, Row& row) const noexcept
{
    // Percentages become fractions (70 % gives 0.7) and the delay becomes samples (20 ms at 48000
    // Hz gives 0.001 x 48000 x 20 = 960); Gain stays in dB and Rate in Hz, because UpdateInternals
    // and SetRate convert those.
    row[kGain] = value(kGain);
    row[kDry] = value(kDry) * 0.01f;
    row[kWet] = value(kWet) * 0.01f;
    row[kDelay] = static_cast<float>(0.001 * m_sampleRate * value(kDelay));
    row[kDepth] = value(kDepth) * 0.01f;
    row[kRate] = value(kRate);
    row[kPhase] = value(kPhase) * 0.01f;
    row[kShape] = value(kShape);
}

void CChorus::UpdateInternals() noexcept
{
    const Row& row = m_values[0];
    // Records the rate that the internals were derived at, so ApplyVariations can tell that they
    // are stale after a sample rate change.
    m_internalsRate = m_sampleRate;
    // One linear factor scales both mixes; 0 dB with Dry 1.0 and Wet 0.7 gives dry and wet gains
    // of about 1 and 0.7, within the table's interpolation.
    const float linear = m_pDecibels->GetValue(row[kGain]);
    m_dryGain = linear * row[kDry];
    m_wetGain = linear * row[kWet];
    m_delay = row[kDelay];
    m_depth = row[kDepth];
    // Shape values of 0.5 and above select the triangle, so a ramp from 0 to 1 switches at its
    // midpoint.
    CLFO* selected = row[kShape] >= 0.5f ? &m_triangle : &m_sine;
    if (selected != m_pLFO)
    {
        // The newly selected LFO continues from the old one's accumulator, so a shape switch keeps
        // the position in the cycle.
        selected->SetAccumulator(m_pLFO->GetAccumulator());
        m_pLFO = selected;
    }
    // This runs on every call, with or without a switch, so rate and phase changes always reach
    // the current LFO.
    m_pLFO->SetRate(m_sampleRate, row[kRate], row[kPhase]);
}

bool CChorus::ApplyVariations(const IParamsVariations* variations, int orders) noexcept
{
    bool converted = true;
    if (orders >= 1)
    {
        // A block whose values are those in force (a ramp from where the last one ended, the host's
        // steady values) leaves the internal values as they are: they derive from nothing else.
        Row previous;
        std::memcpy(previous, m_values[0], sizeof(Row));
        for (int k = 0; k < orders; ++k)
        {
            // Row k receives order k. Increments pass through ConvertRow like values, which works
            // because each of its conversions is linear. Every order is converted even after a
            // failure, the && keeps a false, and a failed order's row keeps its earlier content.
            converted = Convert(variations->GetOrder(k), m_values[k]) && converted;
        }
        if (m_internalsRate != m_sampleRate || std::memcmp(previous, m_values[0], sizeof(Row)) != 0)
        {
            UpdateInternals();
        }
    }
    return converted;
}

int CChorus::OrdersOf(const IParamsVariations* variations) noexcept
{
    // The rows hold three orders, so a larger count is cut to 3; for example, 5 orders give 3.
    return variations ? std::min(variations->GetOrdersCount(), 3) : 0;
}

void CChorus::Process(const IConstAudioStreams& inputs, IAudioStreams& outputs, int n,
                      const IParamsVariations* variations) noexcept
{
    // Without a stream nothing is written, and the variations are not applied, so the rows keep
    // their previous values.
    if (inputs.GetCount() == 0 || outputs.GetCount() == 0)
    {
        return;
    }
    const int orders = OrdersOf(variations);
    ApplyVariations(variations, orders);
    // Only the first input stream and the first output stream are used.
    ProcessStream(inputs.GetConstItem(0), outputs.GetItem(0), n, orders);
}

void CChorus::ProcessStream(const IAudioStream& input, IAudioStream& output, int n, int orders) noexcept
{
    float* out = output.GetBuffer();
    const int outStride = output.GetStride();
    if (!out || n <= 0)
    {
        return;
    }
    static constexpr float s_silence = 0.0f;
    const float* in = input.GetConstBuffer();
    int inStride = input.GetStride();
    // A missing input reads as silence: stride 0 keeps every read on the same zero.
    if (!in)
    {
        in = &s_silence;
        inStride = 0;
    }

    if (!m_line.GetData())
    {
        PassDry(in, inStride, out, outStride, n, orders);
    }
    else if (orders == 2 && inStride == 1 && outStride == 1 && m_sampleRate != 0.0)
    {
        // The ramp loop needs unit strides and a nonzero sample rate, which its increment formula
        // divides by; three orders go to the general loop, because the ramp loops step only by row
        // 1.
        SVoice voice = {in, out, m_line.GetData(), static_cast<unsigned>(m_line.GetWritePosition())};
        RenderRamp<1>(&voice, n);
        // The loops work on a local copy of the write position, stored back here.
        m_line.SetWritePosition(static_cast<int>(voice.position));
    }
    else if (orders >= 2)
    {
        // Strided buffers under a ramp, and every ramp of three orders, take the loop that
        // integrates the rows after each sample.
        Render<true>(in, inStride, out, outStride, n, orders);
    }
    else if (inStride == 1 && outStride == 1)
    {
        // Without a ramp the parameters stay fixed for the block.
        SVoice voice = {in, out, m_line.GetData(), static_cast<unsigned>(m_line.GetWritePosition())};
        RenderContiguous<1>(&voice, n);
        m_line.SetWritePosition(static_cast<int>(voice.position));
    }
    else
    {
        Render<false>(in, inStride, out, outStride, n, orders);
    }
    // The loops leave the accumulator unwrapped, and wrapping once per block keeps it bounded.
    m_pLFO->WrapPhase();
}

void CChorus::PassDry(const float* in, int inStride, float* out, int outStride, int n, int orders) noexcept
{
    // Without a delay line (its allocation failed) there is no wet signal, but the dry one still passes.
    for (int i = 0; i < n; ++i)
    {
        // Under a ramp the rows are still integrated after each sample, so the parameters move
        // through the block as they do in the other loops.
        out[i * outStride] = in[i * inStride] * m_dryGain;
        if (orders >= 2)
        {
            Integrate(orders);
        }
    }
}

void CChorus::Integrate(int orders) noexcept
{
    // Rows are integrated from the highest order down, so each increment is added before it steps
    // itself; with value 0, slope 1 and curvature 2, one sample leaves slope 3 and value 3.
    for (int k = orders - 2; k >= 0; --k)
    {
        for (int p = 0; p < kParamCount; ++p)
        {
            m_values[k][p] += m_values[k + 1][p];
        }
    }
    // Reapplies the whole of row 0 after every sample, including a decibel lookup and SetRate;
    // RenderRamp avoids this by deriving only what moves.
    UpdateInternals();
}

template <bool Ramp>
void CChorus::Render(const float* in, int inStride, float* out, int outStride, int n, int orders) noexcept
{
    // The general loop: any strides, and the per-sample parameter updates of a ramp. It works on local
    // copies, so that stores to the sample buffers cannot force reloads of members.
    float* const line = m_line.GetData();
    const unsigned lineMask = static_cast<unsigned>(m_line.GetMask());
    unsigned position = static_cast<unsigned>(m_line.GetWritePosition());

    const CLFO* lfo = m_pLFO;
    const float* table = lfo->GetTable().GetData();
    const int tableMask = lfo->GetTable().GetMask();
    double accumulator = lfo->GetAccumulator();
    double increment = lfo->GetIncrement();
    double offset = lfo->GetPhaseOffset();
    float dry = m_dryGain;
    float wet = m_wetGain;
    float delay = m_delay;
    float depth = m_depth;

    for (int i = 0; i < n; ++i)
    {
        const float x = in[i * inStride];
        // The table is read, with interpolation, at accumulator + offset, and the accumulator then
        // advances by one increment.
        const float modulation = CLFO::ReadTable(table, tableMask, accumulator + offset);
        accumulator += increment;

        // With a delay of 960 samples and depth 0.7, a modulation of -1 gives 288 samples back and
        // +1 gives 1632.
        const float d = (modulation * depth + 1.0f) * delay;
        // k is the whole part and fraction the rest; d = 288.25 gives k = 288 and fraction 0.25.
        const int k = Orvik::Core::FloatToInt(d);
        const float fraction = d - static_cast<float>(k);
        // The sample is written before the reads, so k = 0 reads the current input.
        line[position] = x;
        // Unsigned subtraction wraps, and the mask of the power-of-two line brings the index back
        // into range; position 3 and k = 5 in a line of 1024 give (3 - 5) & 1023 = 1022.
        const unsigned back = position - static_cast<unsigned>(k);
        const float a = line[back & lineMask];
        // b is one sample older than a, so interpolating by fraction gives a delay of k + fraction
        // samples.
        const float b = line[(back - 1u) & lineMask];
        out[i * outStride] = x * dry + (a + (b - a) * fraction) * wet;
        position = (position + 1u) & lineMask;

        if constexpr (Ramp)
        {
            // The member is updated before Integrate, so that a shape switch in UpdateInternals
            // carries the current accumulator to the new LFO; all the locals are then reloaded,
            // because UpdateInternals may change any of them.
            m_pLFO->SetAccumulator(accumulator);
            Integrate(orders);
            lfo = m_pLFO;
            table = lfo->GetTable().GetData();
            accumulator = lfo->GetAccumulator();
            increment = lfo->GetIncrement();
            offset = lfo->GetPhaseOffset();
            dry = m_dryGain;
            wet = m_wetGain;
            delay = m_delay;
            depth = m_depth;
        }
    }
    m_pLFO->SetAccumulator(accumulator);
    m_line.SetWritePosition(static_cast<int>(position));
}

template <int Voices> void CChorus::RenderContiguous(SVoice* voices, int n) noexcept
{
    // When every LFO position and delay of the block is known to lie well inside the int range, the plain
    // conversion of the processor is exact and needs no check per sample. The LFO position grows by the
    // increment from the (wrapped) accumulator; the LFO's value lies within [-1, 1], so the delay stays
    // within (depth + 1) x delay (with a margin for rounding). NaN fails the comparisons.
    const CLFO& lfo = *m_pLFO;
    constexpr double kSafe = 1e9;
    // Bounds the LFO position at the block's end; an accumulator of 100, increment 0.04, n = 512
    // and offset 0 give 100 + 512 x 0.04 = 120.48.
    const double lastPosition = std::fabs(lfo.GetAccumulator()) + n * std::fabs(lfo.GetIncrement()) +
                                std::fabs(static_cast<double>(lfo.GetPhaseOffset()));
    // The factor 1.01 covers rounding in modulation x depth + 1 for a modulation within [-1, 1].
    const double largestDelay =
        (std::fabs(static_cast<double>(m_depth)) * 1.01 + 1.01) * std::fabs(static_cast<double>(m_delay));
    // 1e9 is below INT_MAX (about 2.1e9), so within these bounds the plain conversion cannot
    // overflow.
    if (lastPosition < kSafe && largestDelay < kSafe)
    {
        RenderVoices<Voices, false>(voices, n);
    }
    else
    {
        RenderVoices<Voices, true>(voices, n);
    }
}

template <int Voices, bool Checked> void CChorus::RenderVoices(SVoice* voices, int n) noexcept
{
    // The loop for contiguous buffers without a ramp, for one chorus or for several whose LFO and
    // parameters are in step: the LFO is read once per sample for all of them. Bit for bit the general
    // loop's arithmetic; the conversions to int use the processor's truncation, which gives the same
    // results (Checked: falling back to the saturating routine for what the processor cannot convert).
    const unsigned lineMask = static_cast<unsigned>(m_line.GetMask());
    const float* table = m_pLFO->GetTable().GetData();
    const unsigned tableMask = static_cast<unsigned>(m_pLFO->GetTable().GetMask());
    double accumulator = m_pLFO->GetAccumulator();
    const double increment = m_pLFO->GetIncrement();
    const double offset = m_pLFO->GetPhaseOffset();
    const float dry = m_dryGain;
    const float wet = m_wetGain;
    const float delay = m_delay;
    const float depth = m_depth;

    const float* in[Voices];
    float* out[Voices];
    float* line[Voices];
    unsigned position[Voices];
    for (int v = 0; v < Voices; ++v)
    {
        in[v] = voices[v].in;
        out[v] = voices[v].out;
        line[v] = voices[v].line;
        position[v] = voices[v].position;
    }

    for (int i = 0; i < n; ++i)
    {
        const double p = accumulator + offset;
        accumulator += increment;
        // The checked variant truncates through Truncate for positions that could leave the int
        // range; otherwise a plain cast is used.
        const int j = Checked ? Orvik::Audio::DSP::Algorithm::Truncate(p) : static_cast<int>(p);
        const float lfoFraction = static_cast<float>(p - j);
        // Masking the index as unsigned also wraps negative positions; j = -1 reads point 4095 of
        // a 4096-point table.
        const float t0 = table[static_cast<unsigned>(j) & tableMask];
        const float t1 = table[(static_cast<unsigned>(j) + 1u) & tableMask];
        const float modulation = t0 + (t1 - t0) * lfoFraction;

        const float d = (modulation * depth + 1.0f) * delay;
        const int k = Checked ? Orvik::Audio::DSP::Algorithm::Truncate(d) : static_cast<int>(d);
        const float fraction = d - static_cast<float>(k);
        // One tap and fraction per sample serve every voice; only the buffers and write positions
        // differ.
        for (int v = 0; v < Voices; ++v)
        {
            const float x = in[v][i];
            line[v][position[v]] = x;
            const unsigned back = position[v] - static_cast<unsigned>(k);
            const float a = line[v][back & lineMask];
            const float b = line[v][(back - 1u) & lineMask];
            out[v][i] = x * dry + (a + (b - a) * fraction) * wet;
            position[v] = (position[v] + 1u) & lineMask;
        }
    }
    for (int v = 0; v < Voices; ++v)
    {
        voices[v].position = position[v];
    }
    // Only this chorus's LFO advances; ProcessPair copies the accumulator to the other chorus.
    m_pLFO->SetAccumulator(accumulator);
}

bool CChorus::IsInStepWith(const CChorus& other) const noexcept
{
    // Compares exactly every value the loops read from this chorus, because the shared loop uses
    // this chorus's LFO, gains and line mask for all voices; the line sizes must match for that
    // mask to fit.
    const CLFO& lfo = *m_pLFO;
    const CLFO& otherLFO = *other.m_pLFO;
    return m_line.GetData() && other.m_line.GetData() && m_line.GetSize() == other.m_line.GetSize() &&
           m_line.GetWritePosition() == other.m_line.GetWritePosition() &&
           IsTriangleSelected() == other.IsTriangleSelected() &&
           lfo.GetAccumulator() == otherLFO.GetAccumulator() &&
           lfo.GetIncrement() == otherLFO.GetIncrement() &&
           lfo.GetPhaseOffset() == otherLFO.GetPhaseOffset() && m_dryGain == other.m_dryGain &&
           m_wetGain == other.m_wetGain && m_delay == other.m_delay && m_depth == other.m_depth;
}

bool CChorus::ProcessPair(CChorus& left, CChorus& right, const IAudioStream& leftInput,
                          IAudioStream& leftOutput, const IAudioStream& rightInput, IAudioStream& rightOutput,
                          int n, const IParamsVariations* variations) noexcept
{
    const int orders = OrdersOf(variations);
    // A ramp of three orders needs the per-sample integration of row 2, which only the general
    // loop performs.
    if (orders > 2 || n <= 0)
    {
        return false;
    }
    const float* leftIn = leftInput.GetConstBuffer();
    const float* rightIn = rightInput.GetConstBuffer();
    float* leftOut = leftOutput.GetBuffer();
    float* rightOut = rightOutput.GetBuffer();
    // Missing buffers or other strides leave the block to the separate calls.
    if (!leftIn || !rightIn || !leftOut || !rightOut || leftInput.GetStride() != 1 ||
        rightInput.GetStride() != 1 || leftOutput.GetStride() != 1 || rightOutput.GetStride() != 1)
    {
        return false;
    }
    // Left's conversion result decides whether its rows can be copied: after a failed order,
    // left's rows can differ from what right would convert.
    const bool converted = left.ApplyVariations(variations, orders);
    if (orders >= 1 && converted && right.m_sampleRate == left.m_sampleRate)
    {
        // The same orders convert into the same rows at the same sample rate: copy them.
        std::copy(&left.m_values[0][0], &left.m_values[0][0] + orders * kParamCount, &right.m_values[0][0]);
        // Derives right's gains and LFO settings from the copied row 0, and a shape switch keeps
        // right's own accumulator.
        right.UpdateInternals();
    }
    else
    {
        right.ApplyVariations(variations, orders);
    }
    // A ramp also needs the same working rows and sample rate.
    const bool ramp = orders == 2;
    // Compares rows 0 and 1, the only rows that the ramp loop reads.
    if (!left.IsInStepWith(right) ||
        (ramp && (left.m_sampleRate != right.m_sampleRate || left.m_sampleRate == 0.0 ||
                  std::memcmp(left.m_values, right.m_values, 2 * sizeof(Row)) != 0)))
    {
        // The values are applied already; applying them again in the general path changes nothing.
        return false;
    }
    // Each voice carries its own buffers and write position into the shared loop.
    SVoice voices[2] = {
        {leftIn, leftOut, left.m_line.GetData(), static_cast<unsigned>(left.m_line.GetWritePosition())},
        {rightIn, rightOut, right.m_line.GetData(), static_cast<unsigned>(right.m_line.GetWritePosition())}};
    if (ramp)
    {
        // Left ends with its integrated row and reapplied internals. Right receives the same row 0
        // and the accumulator, set before UpdateInternals, so that a shape switch carries it to
        // right's newly selected LFO.
        left.RenderRamp<2>(voices, n);
        std::copy(std::begin(left.m_values[0]), std::end(left.m_values[0]), std::begin(right.m_values[0]));
        right.m_pLFO->SetAccumulator(left.m_pLFO->GetAccumulator());
        right.UpdateInternals();
    }
    else
    {
        left.RenderContiguous<2>(voices, n);
        // Without a ramp, right's mix and delay internals already equal left's, so only the LFO
        // phase needs copying.
        right.m_pLFO->SetAccumulator(left.m_pLFO->GetAccumulator());
    }
    left.m_line.SetWritePosition(static_cast<int>(voices[0].position));
    right.m_line.SetWritePosition(static_cast<int>(voices[1].position));
    // Both wrap the same accumulator, so the choruses stay in step for the next block.
    left.m_pLFO->WrapPhase();
    right.m_pLFO->WrapPhase();
    return true;
}

void CChorus::Skip(int n) noexcept
{
    if (n <= 0)
    {
        return;
    }
    // Keeps the line and the LFO in time over samples that are not rendered: zeros go in, and the
    // phase advances by n increments (512 samples at 0.04 move it by 20.48); parameter ramps do
    // not move.
    m_line.PushZeros(n);
    m_pLFO->Advance(n * m_pLFO->GetIncrement());
}

void CChorus::SetInitParamsValues(const IConstParamsValues& values)
{
    if (values.GetCount() < 1)
    {
        return;
    }
    // Twice the max delay, because at full depth a read reaches (1 + 1) x delay; 40 ms at 48000 Hz
    // gives 0.08 x 48000 = 3840 samples, plus 1.
    const float twiceMaxDelay = values.GetValue(0) * 0.002f;
    // The 64-bit sum and the clamp to INT_MAX keep a very large max delay from overflowing int; a
    // sample rate of 0 gives a size of 1.
    const int64_t size = int64_t{Orvik::Core::FloatToInt(twiceMaxDelay * m_sampleRate)} + 1;
    m_line.SetMinSize(static_cast<int>(std::min<int64_t>(size, INT_MAX)));
    // The tail equals the line size, the longest span over which an input can still be heard.
    SetTailLength(m_line.GetSize());
}

void CChorus::Reset() noexcept
{
    // Only the current LFO restarts; the other keeps its phase until a switch overwrites it from
    // the current one.
    m_line.Clear();
    m_pLFO->ResetPhase();
}

} // namespace PluginsFilters
