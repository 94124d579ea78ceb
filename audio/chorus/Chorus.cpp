#include "audio/chorus/Chorus.h"

#include "audio/dsp/algorithm/Truncate.h"
#include "audio/dsp/streams/StreamFunctions.h"
#include "core/numbers/FloatToInt.h"
#include "core/numbers/LookupTable.h"
#include "datamodel/converters/EnumToText.h"
#include "datamodel/converters/ParamValueToText.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace
{

using CDecibelTable = Orvik::Core::TLookupTable<float, Orvik::Core::TLinearInterpolator<float, float>>;

constexpr int kDecibelPoints = 1024;
constexpr float kLowestDecibels = -60.0f;
constexpr float kHighestDecibels = 60.0f;

// The shared objects of every chorus. Each is built on first use; the constructor of the first chorus uses
// them all, so the audio thread never builds one.
const CDecibelTable& DecibelTable()
{
    static const CDecibelTable s_table(kDecibelPoints, &Orvik::Math::FunctionsLibrary::FromdB,
                                       kLowestDecibels, kHighestDecibels);
    return s_table;
}

// The decibel table read exactly as its GetValue reads it, with the table's constants held in locals so that
// a per-sample loop does not load them again after every store to a sample buffer.
class CDecibelReader
{
public:
    CDecibelReader() noexcept
        : m_values(DecibelTable().GetValues()), m_last(DecibelTable().GetCount() - 1),
          m_scale(static_cast<float>(kDecibelPoints - 1) / (kHighestDecibels - kLowestDecibels))
    {
    }

    float operator()(float decibels) const noexcept
    {
        float clamped = decibels;
        if (decibels > kHighestDecibels)
        {
            clamped = kHighestDecibels;
        }
        else if (!(decibels >= kLowestDecibels))
        {
            clamped = kLowestDecibels;
        }
        // Clamped, t lies within [0, N - 1] (with rounding, a hair above), where the plain conversion is
        // exact.
        const float t = (clamped - kLowestDecibels) * m_scale;
        const int i = std::min(static_cast<int>(t), m_last);
        return m_values[i] + (m_values[i + 1] - m_values[i]) * (t - static_cast<float>(i));
    }

    // The same for four values at once, with the same arithmetic in every lane.
#if defined(__SSE2__)
    __m128 Four(__m128 decibels) const noexcept
    {
        // max and min answer their second operand for a NaN, so a NaN becomes the lowest value, as above.
        const __m128 clamped =
            _mm_min_ps(_mm_max_ps(decibels, _mm_set1_ps(kLowestDecibels)), _mm_set1_ps(kHighestDecibels));
        const __m128 t = _mm_mul_ps(_mm_sub_ps(clamped, _mm_set1_ps(kLowestDecibels)), _mm_set1_ps(m_scale));
        const __m128i truncated = _mm_cvttps_epi32(t);
        const __m128i last = _mm_set1_epi32(m_last);
        const __m128i beyond = _mm_cmpgt_epi32(truncated, last);
        const __m128i index = _mm_or_si128(_mm_and_si128(beyond, last), _mm_andnot_si128(beyond, truncated));
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        // Each lane's two neighbouring table values in one load, then the first and the second of each pair.
        const __m128d pairs01 = _mm_loadh_pd(_mm_load_sd(Pair(i[0])), Pair(i[1]));
        const __m128d pairs23 = _mm_loadh_pd(_mm_load_sd(Pair(i[2])), Pair(i[3]));
        const __m128 a =
            _mm_shuffle_ps(_mm_castpd_ps(pairs01), _mm_castpd_ps(pairs23), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 b =
            _mm_shuffle_ps(_mm_castpd_ps(pairs01), _mm_castpd_ps(pairs23), _MM_SHUFFLE(3, 1, 3, 1));
        return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_sub_ps(t, _mm_cvtepi32_ps(index))));
    }
#endif

private:
#if defined(__SSE2__)
    // The table values i and i + 1, as the bits of one double.
    const double* Pair(int i) const noexcept
    {
        return reinterpret_cast<const double*>(m_values + i);
    }
#endif

    const float* m_values;
    int m_last;
    float m_scale;
};

// The groups of internal values that a ramp moves (CChorus::MovingValues).
enum EMoving : unsigned
{
    kStill = 0,
    kMovesGain = 1u << 0,
    kMovesMix = 1u << 1,
    kMovesRate = 1u << 2,
    kMovesPhase = 1u << 3,
    kMovesShape = 1u << 4,
    kMovesAll = (1u << 5) - 1u,
};

// A ramp is rendered in stretches of this many samples: first the LFO and the ramp's values for the whole
// stretch (where each sample reads the delay line), then the gains, four samples at a time where the
// processor allows, then the delay lines. Short chains of dependent steps per sample instead of one long one
// let the processor work on more samples at once, which pays for the ramp's per-sample work.
constexpr int kStretch = 64;

// Where count samples read the delay line (whole samples back, and the fraction towards the next one) from
// their LFO positions (accumulator plus phase offset), tables, depths and delays in samples: the arithmetic
// of RenderVoices, four samples at a time where the processor allows. Unless TablesMove, every sample reads
// tables[0]. Positions and delays must lie well inside the int range.
template <bool TablesMove>
void DelayTaps(const double* positions, const float* const* tables, unsigned tableMask, const float* depths,
               const float* delays, int* taps, float* fractions, int count) noexcept
{
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= count; j += 4)
    {
        const __m128d p01 = _mm_load_pd(positions + j);
        const __m128d p23 = _mm_load_pd(positions + j + 2);
        const __m128i i01 = _mm_cvttpd_epi32(p01);
        const __m128i i23 = _mm_cvttpd_epi32(p23);
        const __m128 lfoFraction = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(p01, _mm_cvtepi32_pd(i01))),
                                                 _mm_cvtpd_ps(_mm_sub_pd(p23, _mm_cvtepi32_pd(i23))));
        alignas(16) unsigned index[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_unpacklo_epi64(i01, i23));
        const float* const table0 = tables[TablesMove ? j : 0];
        const float* const table1 = tables[TablesMove ? j + 1 : 0];
        const float* const table2 = tables[TablesMove ? j + 2 : 0];
        const float* const table3 = tables[TablesMove ? j + 3 : 0];
        const __m128 a = _mm_setr_ps(table0[index[0] & tableMask], table1[index[1] & tableMask],
                                     table2[index[2] & tableMask], table3[index[3] & tableMask]);
        const __m128 b =
            _mm_setr_ps(table0[(index[0] + 1u) & tableMask], table1[(index[1] + 1u) & tableMask],
                        table2[(index[2] + 1u) & tableMask], table3[(index[3] + 1u) & tableMask]);
        const __m128 modulation = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), lfoFraction));
        const __m128 d =
            _mm_mul_ps(_mm_add_ps(_mm_mul_ps(modulation, _mm_load_ps(depths + j)), _mm_set1_ps(1.0f)),
                       _mm_load_ps(delays + j));
        const __m128i k = _mm_cvttps_epi32(d);
        _mm_store_si128(reinterpret_cast<__m128i*>(taps + j), k);
        _mm_store_ps(fractions + j, _mm_sub_ps(d, _mm_cvtepi32_ps(k)));
    }
#endif
    for (; j < count; ++j)
    {
        const double p = positions[j];
        const int lfoIndex = static_cast<int>(p);
        const float lfoFraction = static_cast<float>(p - lfoIndex);
        const float* table = tables[TablesMove ? j : 0];
        const float t0 = table[static_cast<unsigned>(lfoIndex) & tableMask];
        const float t1 = table[(static_cast<unsigned>(lfoIndex) + 1u) & tableMask];
        const float modulation = t0 + (t1 - t0) * lfoFraction;
        const float d = (modulation * depths[j] + 1.0f) * delays[j];
        const int k = static_cast<int>(d);
        taps[j] = k;
        fractions[j] = d - static_cast<float>(k);
    }
}

// Where the samples of a stretch read the delay line, and their gains.
struct SDelayTaps
{
    const int* taps;
    const float* fractions;
    // Per sample, or null when the gains below hold for every sample.
    const float* dryGains;
    const float* wetGains;
    float dry;
    float wet;
};

// One voice's delay line over count samples: each input sample is written at the position, the line is read
// taps[j] samples back and one further, interpolated by fractions[j] and mixed, out = x x dry +
// interpolated x wet, as in RenderVoices. Four samples go at a time where the processor allows, as long as
// none of the four reads a sample that the four write and the buffers do not overlap. Answers the position
// after the last sample.
unsigned DelayLine(const SDelayTaps& taps, const float* in, float* out, float* line, unsigned lineMask,
                   unsigned position, int count) noexcept
{
    int j = 0;
#if defined(__SSE2__)
    const auto address = [](const float* p) { return reinterpret_cast<uintptr_t>(p); };
    const uintptr_t bytes = static_cast<uintptr_t>(count) * sizeof(float);
    const bool apart = in == out || address(out) + bytes <= address(in) || address(in) + bytes <= address(out);
    // A tap within [4, size - 5] reads neither of the four samples written with it, whatever the position.
    const int size = static_cast<int>(lineMask) + 1;
    const __m128i lowest = _mm_set1_epi32(3);
    const __m128i highest = _mm_set1_epi32(size - 4);
    const __m128i mask = _mm_set1_epi32(static_cast<int>(lineMask));
    for (; apart && size >= 16 && j + 4 <= count; j += 4)
    {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps.taps + j));
        const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(k, lowest), _mm_cmplt_epi32(k, highest));
        if (_mm_movemask_epi8(inside) != 0xffff)
        {
            break;
        }
        const __m128 x = _mm_loadu_ps(in + j);
        if (position + 3u <= lineMask)
        {
            _mm_storeu_ps(line + position, x);
        }
        else
        {
            for (unsigned l = 0; l < 4u; ++l)
            {
                line[(position + l) & lineMask] = in[j + static_cast<int>(l)];
            }
        }
        const __m128i back = _mm_sub_epi32(
            _mm_add_epi32(_mm_set1_epi32(static_cast<int>(position)), _mm_setr_epi32(0, 1, 2, 3)), k);
        alignas(16) unsigned first[4];
        alignas(16) unsigned second[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(first), _mm_and_si128(back, mask));
        _mm_store_si128(reinterpret_cast<__m128i*>(second),
                        _mm_and_si128(_mm_sub_epi32(back, _mm_set1_epi32(1)), mask));
        const __m128 a = _mm_setr_ps(line[first[0]], line[first[1]], line[first[2]], line[first[3]]);
        const __m128 b = _mm_setr_ps(line[second[0]], line[second[1]], line[second[2]], line[second[3]]);
        const __m128 interpolated = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_loadu_ps(taps.fractions + j)));
        const __m128 dry = taps.dryGains ? _mm_loadu_ps(taps.dryGains + j) : _mm_set1_ps(taps.dry);
        const __m128 wet = taps.dryGains ? _mm_loadu_ps(taps.wetGains + j) : _mm_set1_ps(taps.wet);
        _mm_storeu_ps(out + j, _mm_add_ps(_mm_mul_ps(x, dry), _mm_mul_ps(interpolated, wet)));
        position = (position + 4u) & lineMask;
    }
#endif
    for (; j < count; ++j)
    {
        const float x = in[j];
        line[position] = x;
        const unsigned back = position - static_cast<unsigned>(taps.taps[j]);
        const float a = line[back & lineMask];
        const float b = line[(back - 1u) & lineMask];
        const float dry = taps.dryGains ? taps.dryGains[j] : taps.dry;
        const float wet = taps.dryGains ? taps.wetGains[j] : taps.wet;
        out[j] = x * dry + (a + (b - a) * taps.fractions[j]) * wet;
        position = (position + 1u) & lineMask;
    }
    return position;
}

// The dry and wet gains of count samples from the gain in decibels and the dry and wet fractions, with the
// arithmetic of CChorus::UpdateInternals. Unless FractionsMove, the fractions point at one value each, in
// force for every sample.
template <bool FractionsMove>
void RampGains(const CDecibelReader& decibels, const float* gains, const float* dryFractions,
               const float* wetFractions, float* dryGains, float* wetGains, int count) noexcept
{
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= count; j += 4)
    {
        const __m128 linear = decibels.Four(_mm_load_ps(gains + j));
        const __m128 dry = FractionsMove ? _mm_load_ps(dryFractions + j) : _mm_set1_ps(*dryFractions);
        const __m128 wet = FractionsMove ? _mm_load_ps(wetFractions + j) : _mm_set1_ps(*wetFractions);
        _mm_store_ps(dryGains + j, _mm_mul_ps(linear, dry));
        _mm_store_ps(wetGains + j, _mm_mul_ps(linear, wet));
    }
#endif
    for (; j < count; ++j)
    {
        const float linear = decibels(gains[j]);
        dryGains[j] = linear * (FractionsMove ? dryFractions[j] : *dryFractions);
        wetGains[j] = linear * (FractionsMove ? wetFractions[j] : *wetFractions);
    }
}

CParamValueToText* Format(const char* format)
{
    return new CParamValueToText(format, false, "{value}");
}

struct SDescriptions
{
    CParamInfo maxDelay;
    CParamInfo inputs[CChorus::kParamCount];
};

const SDescriptions& Descriptions()
{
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
    static const CProcessInfo s_processInfo(1, 1);
    return s_processInfo;
}

const CLegacyPresets& Presets()
{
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
    const int first = infos.GetCount();
    infos.GetVector().SetSize(first + count, false);
    for (int i = 0; i < count; ++i)
    {
        infos.GetVector()[first + i] = items[i];
    }
}

} // namespace

CChorus::CChorus() : m_pLFO(&m_sine), m_triangle(kLFOSize), m_sine(kLFOSize)
{
    const SDescriptions& descriptions = Descriptions();
    Append(m_initParamsInfo, &descriptions.maxDelay, 1);
    Append(m_inputParamsInfo, descriptions.inputs, kParamCount);
    DecibelTable();
    ProductInfo();
    MonoProcessInfo();
    Presets();
    m_triangle.FillTriangle();
    m_sine.FillSine(-1.0f, 1.0f);
}

CChorus::CChorus(const CChorus& other)
    : CBaseCoreDSPFilter(other), m_dryGain(other.m_dryGain), m_wetGain(other.m_wetGain),
      m_delay(other.m_delay), m_depth(other.m_depth),
      m_pLFO(other.IsTriangleSelected() ? &m_triangle : &m_sine), m_line(other.m_line),
      m_triangle(other.m_triangle), m_sine(other.m_sine)
{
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
        const auto& concrete = *static_cast<const CParamsValues*>(dynamic_cast<const void*>(&values));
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
    const float linear = DecibelTable().GetValue(row[kGain]);
    m_dryGain = linear * row[kDry];
    m_wetGain = linear * row[kWet];
    m_delay = row[kDelay];
    m_depth = row[kDepth];
    CLFO* selected = row[kShape] >= 0.5f ? &m_triangle : &m_sine;
    if (selected != m_pLFO)
    {
        selected->SetAccumulator(m_pLFO->GetAccumulator());
        m_pLFO = selected;
    }
    m_pLFO->SetRate(m_sampleRate, row[kRate], row[kPhase]);
}

bool CChorus::ApplyVariations(const IParamsVariations* variations, int orders) noexcept
{
    bool converted = true;
    if (orders >= 1)
    {
        for (int k = 0; k < orders; ++k)
        {
            converted = Convert(variations->GetOrder(k), m_values[k]) && converted;
        }
        UpdateInternals();
    }
    return converted;
}

int CChorus::OrdersOf(const IParamsVariations* variations) noexcept
{
    return variations ? std::min(variations->GetOrdersCount(), 3) : 0;
}

void CChorus::Process(const IConstAudioStreams& inputs, IAudioStreams& outputs, int n,
                      const IParamsVariations* variations) noexcept
{
    if (inputs.GetCount() == 0 || outputs.GetCount() == 0)
    {
        return;
    }
    const int orders = OrdersOf(variations);
    ApplyVariations(variations, orders);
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
        SVoice voice = {in, out, m_line.GetData(), static_cast<unsigned>(m_line.GetWritePosition())};
        RenderRamp<1>(&voice, n);
        m_line.SetWritePosition(static_cast<int>(voice.position));
    }
    else if (orders >= 2)
    {
        Render<true>(in, inStride, out, outStride, n, orders);
    }
    else if (inStride == 1 && outStride == 1)
    {
        SVoice voice = {in, out, m_line.GetData(), static_cast<unsigned>(m_line.GetWritePosition())};
        RenderContiguous<1>(&voice, n);
        m_line.SetWritePosition(static_cast<int>(voice.position));
    }
    else
    {
        Render<false>(in, inStride, out, outStride, n, orders);
    }
    m_pLFO->WrapPhase();
}

void CChorus::PassDry(const float* in, int inStride, float* out, int outStride, int n, int orders) noexcept
{
    // Without a delay line (its allocation failed) there is no wet signal, but the dry one still passes.
    for (int i = 0; i < n; ++i)
    {
        out[i * outStride] = in[i * inStride] * m_dryGain;
        if (orders >= 2)
        {
            Integrate(orders);
        }
    }
}

void CChorus::Integrate(int orders) noexcept
{
    for (int k = orders - 2; k >= 0; --k)
    {
        for (int p = 0; p < kParamCount; ++p)
        {
            m_values[k][p] += m_values[k + 1][p];
        }
    }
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
        const float modulation = CLFO::ReadTable(table, tableMask, accumulator + offset);
        accumulator += increment;

        const float d = (modulation * depth + 1.0f) * delay;
        const int k = Orvik::Core::FloatToInt(d);
        const float fraction = d - static_cast<float>(k);
        line[position] = x;
        const unsigned back = position - static_cast<unsigned>(k);
        const float a = line[back & lineMask];
        const float b = line[(back - 1u) & lineMask];
        out[i * outStride] = x * dry + (a + (b - a) * fraction) * wet;
        position = (position + 1u) & lineMask;

        if constexpr (Ramp)
        {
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
    const double lastPosition = std::fabs(lfo.GetAccumulator()) + n * std::fabs(lfo.GetIncrement()) +
                                std::fabs(static_cast<double>(lfo.GetPhaseOffset()));
    const double largestDelay =
        (std::fabs(static_cast<double>(m_depth)) * 1.01 + 1.01) * std::fabs(static_cast<double>(m_delay));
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
        const int j = Checked ? Orvik::Audio::DSP::Algorithm::Truncate(p) : static_cast<int>(p);
        const float lfoFraction = static_cast<float>(p - j);
        const float t0 = table[static_cast<unsigned>(j) & tableMask];
        const float t1 = table[(static_cast<unsigned>(j) + 1u) & tableMask];
        const float modulation = t0 + (t1 - t0) * lfoFraction;

        const float d = (modulation * depth + 1.0f) * delay;
        const int k = Checked ? Orvik::Audio::DSP::Algorithm::Truncate(d) : static_cast<int>(d);
        const float fraction = d - static_cast<float>(k);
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
    m_pLFO->SetAccumulator(accumulator);
}

unsigned CChorus::MovingValues() const noexcept
{
    const Row& value = m_values[0];
    const Row& slope = m_values[1];
    // Adding an increment that leaves a value's bits as they are leaves them so at every later step too.
    const auto moves = [&](int p)
    { return std::bit_cast<uint32_t>(value[p] + slope[p]) != std::bit_cast<uint32_t>(value[p]); };
    unsigned moving = kStill;
    if (moves(kGain))
    {
        moving |= kMovesGain;
    }
    if (moves(kDry) || moves(kWet))
    {
        moving |= kMovesMix;
    }
    if (moves(kRate))
    {
        moving |= kMovesRate;
    }
    if (moves(kPhase))
    {
        moving |= kMovesPhase;
    }
    if (moves(kShape))
    {
        moving |= kMovesShape;
    }
    return moving;
}

bool CChorus::RampNeedsCheckedConversions(int n) const noexcept
{
    // After i steps a value lies within (|start| + i x |increment|) x (1 + 2^-24)^i, each step's rounding
    // adding at most half a unit in the last place; 1.1 covers that up to 2^20 steps. From there on the
    // bounds are those of RenderContiguous. NaN fails the comparisons.
    constexpr int kLongest = 1 << 20;
    constexpr double kSafe = 1e9;
    if (n > kLongest)
    {
        return true;
    }
    const auto reach = [&](int p)
    {
        return (std::fabs(static_cast<double>(m_values[0][p])) +
                n * std::fabs(static_cast<double>(m_values[1][p]))) *
               1.1;
    };
    // Sample rates are at least 1, so the increment never exceeds table size x rate.
    const CLFO& lfo = *m_pLFO;
    const double size = lfo.GetTable().GetSize();
    const double perSample = m_sampleRate >= 1.0 ? 1.0 : 1.0 / m_sampleRate;
    const double lastPosition =
        std::fabs(lfo.GetAccumulator()) + n * size * reach(kRate) * perSample + size * reach(kPhase);
    const double largestDelay = (reach(kDepth) * 1.01 + 1.01) * reach(kDelay);
    return !(lastPosition < kSafe && largestDelay < kSafe);
}

template <int Voices> void CChorus::RenderRamp(SVoice* voices, int n) noexcept
{
    if (RampNeedsCheckedConversions(n))
    {
        RenderRampLoop<Voices, true, kMovesAll>(voices, n);
        return;
    }
    // One loop for each group moving alone, one for anything else.
    switch (MovingValues())
    {
    case kStill:
        RenderRampLoop<Voices, false, kStill>(voices, n);
        break;
    case kMovesMix:
        RenderRampLoop<Voices, false, kMovesMix>(voices, n);
        break;
    case kMovesGain:
        RenderRampLoop<Voices, false, kMovesGain>(voices, n);
        break;
    case kMovesGain | kMovesMix:
        RenderRampLoop<Voices, false, kMovesGain | kMovesMix>(voices, n);
        break;
    case kMovesRate:
        RenderRampLoop<Voices, false, kMovesRate>(voices, n);
        break;
    case kMovesPhase:
        RenderRampLoop<Voices, false, kMovesPhase>(voices, n);
        break;
    case kMovesShape:
        RenderRampLoop<Voices, false, kMovesShape>(voices, n);
        break;
    default:
        RenderRampLoop<Voices, false, kMovesAll>(voices, n);
        break;
    }
}

template <int Voices, bool Checked, unsigned Moving>
void CChorus::RenderRampLoop(SVoice* voices, int n) noexcept
{
    // RenderVoices's arithmetic under a ramp of two orders. The general loop integrates the working row
    // after every sample and applies all of it again; here the row's values live in locals, and only the
    // internal values that the moving ones feed are derived again, with the same arithmetic as
    // UpdateInternals and the LFO's SetRate. The others keep what the block's start applied, which they
    // would get again.
    const unsigned lineMask = static_cast<unsigned>(m_line.GetMask());
    const float* const sineTable = m_sine.GetTable().GetData();
    const float* const triangleTable = m_triangle.GetTable().GetData();
    const float* table = m_pLFO->GetTable().GetData();
    const unsigned tableMask = static_cast<unsigned>(m_pLFO->GetTable().GetMask());
    const int tableSize = m_pLFO->GetTable().GetSize();
    const double sampleRate = m_sampleRate;
    const CDecibelReader decibels;
    double accumulator = m_pLFO->GetAccumulator();
    double increment = m_pLFO->GetIncrement();
    double offset = m_pLFO->GetPhaseOffset();
    float dry = m_dryGain;
    float wet = m_wetGain;

    const Row& slope = m_values[1];
    const float gainSlope = slope[kGain];
    const float drySlope = slope[kDry];
    const float wetSlope = slope[kWet];
    const float delaySlope = slope[kDelay];
    const float depthSlope = slope[kDepth];
    const float rateSlope = slope[kRate];
    const float phaseSlope = slope[kPhase];
    const float shapeSlope = slope[kShape];
    float gain = m_values[0][kGain];
    float dryFraction = m_values[0][kDry];
    float wetFraction = m_values[0][kWet];
    float delay = m_values[0][kDelay];
    float depth = m_values[0][kDepth];
    float rate = m_values[0][kRate];
    float phase = m_values[0][kPhase];
    float shape = m_values[0][kShape];

    constexpr bool kGainMoves = (Moving & kMovesGain) != 0;
    constexpr bool kMixMoves = (Moving & kMovesMix) != 0;
    constexpr bool kGainsMove = kGainMoves || kMixMoves;
    // The gain's linear factor while the gain stands still.
    const float linear = kGainsMove ? DecibelTable().GetValue(gain) : 0.0f;
    constexpr bool kTablesMove = (Moving & kMovesShape) != 0;
    alignas(16) int taps[kStretch];
    alignas(16) float fractions[kStretch];
    alignas(16) double positions[kStretch];
    alignas(16) float depths[kStretch];
    alignas(16) float delays[kStretch];
    const float* tables[kStretch];
    alignas(16) float gains[kStretch];
    alignas(16) float dryFractions[kStretch];
    alignas(16) float wetFractions[kStretch];
    alignas(16) float dryGains[kStretch];
    alignas(16) float wetGains[kStretch];
    for (int start = 0; start < n; start += kStretch)
    {
        const int length = std::min(kStretch, n - start);

        // The LFO and the ramp: where each sample reads the delay line, and its gains.
        for (int j = 0; j < length; ++j)
        {
            const double p = accumulator + offset;
            accumulator += increment;
            if constexpr (Checked)
            {
                const int lfoIndex = Orvik::Audio::DSP::Algorithm::Truncate(p);
                const float lfoFraction = static_cast<float>(p - lfoIndex);
                const float t0 = table[static_cast<unsigned>(lfoIndex) & tableMask];
                const float t1 = table[(static_cast<unsigned>(lfoIndex) + 1u) & tableMask];
                const float modulation = t0 + (t1 - t0) * lfoFraction;
                const float d = (modulation * depth + 1.0f) * delay;
                const int k = Orvik::Audio::DSP::Algorithm::Truncate(d);
                taps[j] = k;
                fractions[j] = d - static_cast<float>(k);
            }
            else
            {
                // Where the sample reads the delay line follows below, for the whole stretch at once.
                positions[j] = p;
                depths[j] = depth;
                delays[j] = delay;
                if constexpr (kTablesMove)
                {
                    tables[j] = table;
                }
            }
            if constexpr (kGainMoves)
            {
                gains[j] = gain;
            }
            if constexpr (kGainMoves && kMixMoves)
            {
                dryFractions[j] = dryFraction;
                wetFractions[j] = wetFraction;
            }
            else if constexpr (kMixMoves)
            {
                dryGains[j] = linear * dryFraction;
                wetGains[j] = linear * wetFraction;
            }

            // The next sample's values.
            delay += delaySlope;
            depth += depthSlope;
            if constexpr (kGainMoves)
            {
                gain += gainSlope;
            }
            if constexpr (kMixMoves)
            {
                dryFraction += drySlope;
                wetFraction += wetSlope;
            }
            if constexpr ((Moving & kMovesRate) != 0)
            {
                rate += rateSlope;
                increment = tableSize * static_cast<double>(rate) / sampleRate;
            }
            if constexpr ((Moving & kMovesPhase) != 0)
            {
                phase += phaseSlope;
                offset = static_cast<float>(tableSize) * phase;
            }
            if constexpr ((Moving & kMovesShape) != 0)
            {
                shape += shapeSlope;
                table = shape >= 0.5f ? triangleTable : sineTable;
            }
        }

        if constexpr (!Checked)
        {
            if constexpr (!kTablesMove)
            {
                tables[0] = table;
            }
            DelayTaps<kTablesMove>(positions, tables, tableMask, depths, delays, taps, fractions, length);
        }
        if constexpr (kGainMoves)
        {
            // Fractions that stand still are the row's, in force for every sample.
            RampGains<kMixMoves>(decibels, gains, kMixMoves ? dryFractions : &dryFraction,
                                 kMixMoves ? wetFractions : &wetFraction, dryGains, wetGains, length);
        }

        // The delay lines, each voice in turn.
        const SDelayTaps stretchTaps = {taps, fractions, kGainsMove ? dryGains : nullptr, wetGains, dry, wet};
        for (int v = 0; v < Voices; ++v)
        {
            voices[v].position = DelayLine(stretchTaps, voices[v].in + start, voices[v].out + start,
                                           voices[v].line, lineMask, voices[v].position, length);
        }
    }

    // The row after the block's last step (a value that stood still has its start's bits), applied as the
    // general loop applies it last.
    Row& row = m_values[0];
    row[kGain] = gain;
    row[kDry] = dryFraction;
    row[kWet] = wetFraction;
    row[kDelay] = delay;
    row[kDepth] = depth;
    row[kRate] = rate;
    row[kPhase] = phase;
    row[kShape] = shape;
    m_pLFO->SetAccumulator(accumulator);
    UpdateInternals();
}

bool CChorus::IsInStepWith(const CChorus& other) const noexcept
{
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
    if (orders > 2 || n <= 0)
    {
        return false;
    }
    const float* leftIn = leftInput.GetConstBuffer();
    const float* rightIn = rightInput.GetConstBuffer();
    float* leftOut = leftOutput.GetBuffer();
    float* rightOut = rightOutput.GetBuffer();
    if (!leftIn || !rightIn || !leftOut || !rightOut || leftInput.GetStride() != 1 ||
        rightInput.GetStride() != 1 || leftOutput.GetStride() != 1 || rightOutput.GetStride() != 1)
    {
        return false;
    }
    const bool converted = left.ApplyVariations(variations, orders);
    if (orders >= 1 && converted && right.m_sampleRate == left.m_sampleRate)
    {
        // The same orders convert into the same rows at the same sample rate: copy them.
        std::copy(&left.m_values[0][0], &left.m_values[0][0] + orders * kParamCount, &right.m_values[0][0]);
        right.UpdateInternals();
    }
    else
    {
        right.ApplyVariations(variations, orders);
    }
    // A ramp also needs the same working rows and sample rate.
    const bool ramp = orders == 2;
    if (!left.IsInStepWith(right) ||
        (ramp && (left.m_sampleRate != right.m_sampleRate || left.m_sampleRate == 0.0 ||
                  std::memcmp(left.m_values, right.m_values, 2 * sizeof(Row)) != 0)))
    {
        // The values are applied already; applying them again in the general path changes nothing.
        return false;
    }
    SVoice voices[2] = {
        {leftIn, leftOut, left.m_line.GetData(), static_cast<unsigned>(left.m_line.GetWritePosition())},
        {rightIn, rightOut, right.m_line.GetData(), static_cast<unsigned>(right.m_line.GetWritePosition())}};
    if (ramp)
    {
        left.RenderRamp<2>(voices, n);
        std::copy(std::begin(left.m_values[0]), std::end(left.m_values[0]), std::begin(right.m_values[0]));
        right.m_pLFO->SetAccumulator(left.m_pLFO->GetAccumulator());
        right.UpdateInternals();
    }
    else
    {
        left.RenderContiguous<2>(voices, n);
        right.m_pLFO->SetAccumulator(left.m_pLFO->GetAccumulator());
    }
    left.m_line.SetWritePosition(static_cast<int>(voices[0].position));
    right.m_line.SetWritePosition(static_cast<int>(voices[1].position));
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
    m_line.PushZeros(n);
    m_pLFO->Advance(n * m_pLFO->GetIncrement());
}

void CChorus::SetInitParamsValues(const IConstParamsValues& values)
{
    if (values.GetCount() < 1)
    {
        return;
    }
    const float twiceMaxDelay = values.GetValue(0) * 0.002f;
    const int64_t size = int64_t{Orvik::Core::FloatToInt(twiceMaxDelay * m_sampleRate)} + 1;
    m_line.SetMinSize(static_cast<int>(std::min<int64_t>(size, INT_MAX)));
    SetTailLength(m_line.GetSize());
}

void CChorus::Reset() noexcept
{
    m_line.Clear();
    m_pLFO->ResetPhase();
}

} // namespace PluginsFilters
