// The chorus under a ramp of its parameters: the contiguous loops that move the internal values from
// sample to sample as the general loop does, in stretches whose work goes a few samples at a time.
#include "audio/chorus/Chorus.h"

#include "audio/chorus/DecibelTable.h"
#include "audio/dsp/algorithm/Truncate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PluginsFilters
{

using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Algorithm::CLFO;
using namespace Detail;

namespace
{

// The decibel table read exactly as its GetValue reads it, with the table's constants held in locals so that
// a per-sample loop does not load them again after every store to a sample buffer.
class CDecibelReader
{
public:
    explicit CDecibelReader(const CDecibelTable& table) noexcept
        : m_values(table.GetValues()), m_last(table.GetCount() - 1),
          m_scale(static_cast<float>(kDecibelPoints - 1) / (kHighestDecibels - kLowestDecibels)),
          // The largest t comes from the highest value, rounding being monotonic.
          m_beyondLast(static_cast<int>((kHighestDecibels - kLowestDecibels) * m_scale) > m_last)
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
        __m128i index = _mm_cvttps_epi32(t);
        if (m_beyondLast)
        {
            const __m128i last = _mm_set1_epi32(m_last);
            const __m128i beyond = _mm_cmpgt_epi32(index, last);
            index = _mm_or_si128(_mm_and_si128(beyond, last), _mm_andnot_si128(beyond, index));
        }
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        // Each lane's two neighbouring table values in one load, then the first and the second of each pair.
        const __m128 pairs01 = _mm_castsi128_ps(_mm_unpacklo_epi64(Pair(i[0]), Pair(i[1])));
        const __m128 pairs23 = _mm_castsi128_ps(_mm_unpacklo_epi64(Pair(i[2]), Pair(i[3])));
        const __m128 a = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 b = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
        return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_sub_ps(t, _mm_cvtepi32_ps(index))));
    }
#endif

private:
#if defined(__SSE2__)
    // The table values i and i + 1 in the low half (a load that needs no alignment).
    __m128i Pair(int i) const noexcept
    {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m_values + i));
    }
#endif

    const float* m_values;
    int m_last;
    float m_scale;
    // Whether t can reach past the last point, where the index is held at the last one.
    bool m_beyondLast;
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

#if defined(__SSE2__)
// The floats at p[0] and p[1] in the low half (a load that needs no alignment).
inline __m128i LoadPair(const float* p) noexcept
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// From four pairs (x0, y0) ... (x3, y3): first holds x0 to x3, second y0 to y3.
inline void SplitPairs(__m128i pair0, __m128i pair1, __m128i pair2, __m128i pair3, __m128& first,
                       __m128& second) noexcept
{
    const __m128 pairs01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair0, pair1));
    const __m128 pairs23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair2, pair3));
    first = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    second = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
}

// Four points, each from its own table at an index already masked into it, and the points after them (the
// one after the last wraps to the first): read as pairs unless a lane sits on the last point.
[[gnu::always_inline]] inline void FourNeighbours(const float* table0, const float* table1,
                                                  const float* table2, const float* table3, __m128i indexes,
                                                  unsigned mask, __m128& points, __m128& next) noexcept
{
    alignas(16) unsigned index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), indexes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(indexes, _mm_set1_epi32(static_cast<int>(mask)))) == 0)
    {
        SplitPairs(LoadPair(table0 + index[0]), LoadPair(table1 + index[1]), LoadPair(table2 + index[2]),
                   LoadPair(table3 + index[3]), points, next);
    }
    else
    {
        points = _mm_setr_ps(table0[index[0]], table1[index[1]], table2[index[2]], table3[index[3]]);
        next = _mm_setr_ps(table0[(index[0] + 1u) & mask], table1[(index[1] + 1u) & mask],
                           table2[(index[2] + 1u) & mask], table3[(index[3] + 1u) & mask]);
    }
}
#endif

#if defined(__SSE2__)
// Where four samples read the delay line (whole samples back into k, the fraction towards the next one)
// from their LFO positions (two per vector), the tables they read, depths and delays: the arithmetic of
// RenderVoices. Positions and delays must lie well inside the int range.
[[gnu::always_inline]] inline void FourTaps(__m128d p01, __m128d p23, const float* table0,
                                            const float* table1, const float* table2, const float* table3,
                                            unsigned tableMask, __m128 depth, __m128 delay, __m128i& k,
                                            __m128& fraction) noexcept
{
    const __m128i i01 = _mm_cvttpd_epi32(p01);
    const __m128i i23 = _mm_cvttpd_epi32(p23);
    const __m128 lfoFraction = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(p01, _mm_cvtepi32_pd(i01))),
                                             _mm_cvtpd_ps(_mm_sub_pd(p23, _mm_cvtepi32_pd(i23))));
    // The positions masked into the table.
    const __m128i tableMaskVector = _mm_set1_epi32(static_cast<int>(tableMask));
    const __m128i indexes = _mm_and_si128(_mm_unpacklo_epi64(i01, i23), tableMaskVector);
    __m128 a;
    __m128 b;
    FourNeighbours(table0, table1, table2, table3, indexes, tableMask, a, b);
    const __m128 modulation = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), lfoFraction));
    const __m128 d = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(modulation, depth), _mm_set1_ps(1.0f)), delay);
    k = _mm_cvttps_epi32(d);
    fraction = _mm_sub_ps(d, _mm_cvtepi32_ps(k));
}

// FourTaps, stored into taps and fractions.
[[gnu::always_inline]] inline void FourTaps(__m128d p01, __m128d p23, const float* table0,
                                            const float* table1, const float* table2, const float* table3,
                                            unsigned tableMask, __m128 depth, __m128 delay, int* taps,
                                            float* fractions) noexcept
{
    __m128i k;
    __m128 fraction;
    FourTaps(p01, p23, table0, table1, table2, table3, tableMask, depth, delay, k, fraction);
    _mm_store_si128(reinterpret_cast<__m128i*>(taps), k);
    _mm_store_ps(fractions, fraction);
}
#endif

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
        FourTaps(_mm_load_pd(positions + j), _mm_load_pd(positions + j + 2), tables[TablesMove ? j : 0],
                 tables[TablesMove ? j + 1 : 0], tables[TablesMove ? j + 2 : 0],
                 tables[TablesMove ? j + 3 : 0], tableMask, _mm_load_ps(depths + j), _mm_load_ps(delays + j),
                 taps + j, fractions + j);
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
    // Per sample (aligned as the taps), or null when the gains below hold for every sample.
    const float* dryGains;
    const float* wetGains;
    float dry;
    float wet;
};

// One sample of a voice's delay line: the input sample is written at the position, the line is read k
// samples back and one further, interpolated by the fraction and mixed, out = x x dry + interpolated x wet,
// as in RenderVoices.
[[gnu::always_inline]] inline void OneDelayLine(int k, float fraction, float dry, float wet, const float* in,
                                                float* out, float* line, unsigned lineMask,
                                                unsigned position) noexcept
{
    const float x = *in;
    line[position] = x;
    const unsigned back = position - static_cast<unsigned>(k);
    const float a = line[back & lineMask];
    const float b = line[(back - 1u) & lineMask];
    *out = x * dry + (a + (b - a) * fraction) * wet;
}

#if defined(__SSE2__)
// Whether the output of count samples leaves their input alone until it has been read, four at a time.
inline bool ApartOrInPlace(const float* in, const float* out, int count) noexcept
{
    const auto address = [](const float* p) { return reinterpret_cast<uintptr_t>(p); };
    const uintptr_t bytes = static_cast<uintptr_t>(count) * sizeof(float);
    return in == out || address(out) + bytes <= address(in) || address(in) + bytes <= address(out);
}

// OneDelayLine for four samples at once, when none of the four reads a sample that the four write (the line
// holds at least 16 samples); answers false, having done nothing, otherwise.
[[gnu::always_inline]] inline bool FourDelayLine(__m128i k, __m128 fraction, __m128 dry, __m128 wet,
                                                 const float* in, float* out, float* line, unsigned lineMask,
                                                 unsigned position) noexcept
{
    // A tap within [4, size - 5] reads neither of the four samples written with it, whatever the position.
    const int size = static_cast<int>(lineMask) + 1;
    const __m128i inside =
        _mm_and_si128(_mm_cmpgt_epi32(k, _mm_set1_epi32(3)), _mm_cmplt_epi32(k, _mm_set1_epi32(size - 4)));
    if (_mm_movemask_epi8(inside) != 0xffff)
    {
        return false;
    }
    const __m128 x = _mm_loadu_ps(in);
    if (position + 3u <= lineMask)
    {
        _mm_storeu_ps(line + position, x);
    }
    else
    {
        for (unsigned l = 0; l < 4u; ++l)
        {
            line[(position + l) & lineMask] = in[l];
        }
    }
    const __m128i mask = _mm_set1_epi32(static_cast<int>(lineMask));
    const __m128i back = _mm_sub_epi32(
        _mm_add_epi32(_mm_set1_epi32(static_cast<int>(position)), _mm_setr_epi32(0, 1, 2, 3)), k);
    // The read k samples back and the one before it, side by side unless the first is at the line's start.
    const __m128i before = _mm_and_si128(_mm_sub_epi32(back, _mm_set1_epi32(1)), mask);
    __m128 a;
    __m128 b;
    FourNeighbours(line, line, line, line, before, lineMask, b, a);
    const __m128 interpolated = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction));
    _mm_storeu_ps(out, _mm_add_ps(_mm_mul_ps(x, dry), _mm_mul_ps(interpolated, wet)));
    return true;
}
#endif

// One voice's delay line over count samples (OneDelayLine for each), four samples at a time where the
// processor allows, as long as none of the four reads a sample that the four write and the buffers do not
// overlap. With GainsMove the gains are the taps' per sample, else their dry and wet for every sample.
// Answers the position after the last sample.
template <bool GainsMove>
unsigned DelayLine(const SDelayTaps& taps, const float* in, float* out, float* line, unsigned lineMask,
                   unsigned position, int count) noexcept
{
    int j = 0;
#if defined(__SSE2__)
    const bool four = lineMask >= 15u && ApartOrInPlace(in, out, count);
    for (; four && j + 4 <= count; j += 4)
    {
        const __m128 dry = GainsMove ? _mm_load_ps(taps.dryGains + j) : _mm_set1_ps(taps.dry);
        const __m128 wet = GainsMove ? _mm_load_ps(taps.wetGains + j) : _mm_set1_ps(taps.wet);
        if (!FourDelayLine(_mm_load_si128(reinterpret_cast<const __m128i*>(taps.taps + j)),
                           _mm_load_ps(taps.fractions + j), dry, wet, in + j, out + j, line, lineMask,
                           position))
        {
            break;
        }
        position = (position + 4u) & lineMask;
    }
#endif
    for (; j < count; ++j)
    {
        OneDelayLine(taps.taps[j], taps.fractions[j], GainsMove ? taps.dryGains[j] : taps.dry,
                     GainsMove ? taps.wetGains[j] : taps.wet, in + j, out + j, line, lineMask, position);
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

} // namespace

unsigned CChorus::MovingValues() const noexcept
{
    // Adding an increment that leaves a value's bits as they are leaves them so at every later step too.
    unsigned moved = 0;
#if defined(__SSE2__)
    // All eight at once: each lane adds as the scalar addition does. One bit per value that moves.
    const auto still = [](const float* value, const float* slope)
    {
        const __m128 start = _mm_loadu_ps(value);
        const __m128i next = _mm_castps_si128(_mm_add_ps(start, _mm_loadu_ps(slope)));
        return static_cast<unsigned>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(next, _mm_castps_si128(start)))));
    };
    moved = ~(still(&m_values[0][0], &m_values[1][0]) | still(&m_values[0][4], &m_values[1][4]) << 4) & 0xffu;
#else
    for (int p = 0; p < kParamCount; ++p)
    {
        if (std::bit_cast<uint32_t>(m_values[0][p] + m_values[1][p]) !=
            std::bit_cast<uint32_t>(m_values[0][p]))
        {
            moved |= 1u << p;
        }
    }
#endif
    static_assert(kGain == 0 && kDry == 1 && kWet == 2 && kRate == 5 && kPhase == 6 && kShape == 7 &&
                  kMovesGain == 1u && kMovesMix == 2u && kMovesRate == 4u && kMovesPhase == 8u &&
                  kMovesShape == 16u);
    return (moved & kMovesGain) | ((moved | moved >> 1) & kMovesMix) |
           ((moved >> 3) & (kMovesRate | kMovesPhase | kMovesShape));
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
    double reach[kParamCount];
#if defined(__SSE2__)
    // The delay and depth, then the rate and phase, two at a time.
    static_assert(kDepth == kDelay + 1 && kRate == kDelay + 2 && kPhase == kDelay + 3);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
    const __m128d steps = _mm_set1_pd(static_cast<double>(n));
    for (int p = kDelay; p <= kPhase; p += 2)
    {
        const __m128d value = _mm_cvtps_pd(
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&m_values[0][p]))));
        const __m128d slope = _mm_cvtps_pd(
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&m_values[1][p]))));
        _mm_storeu_pd(reach + p, _mm_mul_pd(_mm_add_pd(_mm_and_pd(value, magnitude),
                                                       _mm_mul_pd(steps, _mm_and_pd(slope, magnitude))),
                                            _mm_set1_pd(1.1)));
    }
#else
    for (int p = kDelay; p <= kPhase; ++p)
    {
        reach[p] = (std::fabs(static_cast<double>(m_values[0][p])) +
                    n * std::fabs(static_cast<double>(m_values[1][p]))) *
                   1.1;
    }
#endif
    // Sample rates are at least 1, so the increment never exceeds table size x rate.
    const CLFO& lfo = *m_pLFO;
    const double size = lfo.GetTable().GetSize();
    const double perSample = m_sampleRate >= 1.0 ? 1.0 : 1.0 / m_sampleRate;
    const double lastPosition =
        std::fabs(lfo.GetAccumulator()) + n * size * reach[kRate] * perSample + size * reach[kPhase];
    const double largestDelay = (reach[kDepth] * 1.01 + 1.01) * reach[kDelay];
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
#if defined(__SSE2__)
        RenderRampAll<Voices>(voices, n);
#else
        RenderRampLoop<Voices, false, kMovesAll>(voices, n);
#endif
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
    const CDecibelTable& decibelTable = *m_pDecibels;
    const CDecibelReader decibels(decibelTable);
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
    // The gain's linear factor while the gain stands still and the fractions move.
    const float linear = kMixMoves && !kGainMoves ? decibelTable.GetValue(gain) : 0.0f;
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
                DelayTaps<false>(positions, tables, tableMask, depths, delays, taps, fractions, length);
            }
            else if (tables[0] == tables[length - 1])
            {
                // The shape moves one way only, so the stretch that does not cross the switch reads one
                // table.
                DelayTaps<false>(positions, tables, tableMask, depths, delays, taps, fractions, length);
            }
            else
            {
                DelayTaps<true>(positions, tables, tableMask, depths, delays, taps, fractions, length);
            }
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
            voices[v].position =
                DelayLine<kGainsMove>(stretchTaps, voices[v].in + start, voices[v].out + start,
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

#if defined(__SSE2__)
template <int Voices> void CChorus::RenderRampAll(SVoice* voices, int n) noexcept
{
    // RenderRampLoop's arithmetic when several groups move, four samples at a time. The eight values step in
    // two vectors of four (gain, dry, wet, delay; depth, rate, phase, shape): one vector addition rounds
    // each lane as the separate additions of the general loop do. Four such steps give four samples' rows,
    // which turned around hold each value's four samples in one vector. A stretch goes in three passes (the
    // gains and LFO positions, where each sample reads the delay line, the delay lines): each pass's groups
    // of four depend little on one another, so the processor works on several at once.
    static_assert(kDry == kGain + 1 && kWet == kGain + 2 && kDelay == kGain + 3 && kDepth == kGain + 4 &&
                  kRate == kGain + 5 && kPhase == kGain + 6 && kShape == kGain + 7);
    const unsigned lineMask = static_cast<unsigned>(m_line.GetMask());
    const float* const sineTable = m_sine.GetTable().GetData();
    const float* const triangleTable = m_triangle.GetTable().GetData();
    const unsigned tableMask = static_cast<unsigned>(m_pLFO->GetTable().GetMask());
    const int tableSize = m_pLFO->GetTable().GetSize();
    const CDecibelReader decibels(*m_pDecibels);
    const __m128d size = _mm_set1_pd(static_cast<double>(tableSize));
    const __m128 floatSize = _mm_set1_ps(static_cast<float>(tableSize));
    const __m128d sampleRate = _mm_set1_pd(m_sampleRate);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 lowSlope = _mm_loadu_ps(&m_values[1][kGain]);
    const __m128 highSlope = _mm_loadu_ps(&m_values[1][kDepth]);
    __m128 low = _mm_loadu_ps(&m_values[0][kGain]);
    __m128 high = _mm_loadu_ps(&m_values[0][kDepth]);
    double accumulator = m_pLFO->GetAccumulator();

    alignas(16) double positions[kStretch];
    alignas(16) float depths[kStretch];
    alignas(16) float delays[kStretch];
    alignas(16) float dryGains[kStretch];
    alignas(16) float wetGains[kStretch];
    // Per four samples, one bit per sample that reads the triangle.
    int triangles[kStretch / 4];
    alignas(16) int taps[kStretch];
    alignas(16) float fractions[kStretch];
    for (int start = 0; start < n; start += kStretch)
    {
        const int length = std::min(kStretch, n - start);
        // The ramp's values four samples at a time: gains, depths, delays, LFO positions and tables. In a
        // last group of fewer samples (Whole false) the missing ones are worked out and dropped.
        const auto group = [&](int j, auto whole) __attribute__((always_inline))
        {
            const int count = whole ? 4 : length - j;
            __m128 gain = low;
            __m128 dry = _mm_add_ps(gain, lowSlope);
            __m128 wet = _mm_add_ps(dry, lowSlope);
            __m128 delay = _mm_add_ps(wet, lowSlope);
            __m128 depth = high;
            __m128 rate = _mm_add_ps(depth, highSlope);
            __m128 phase = _mm_add_ps(rate, highSlope);
            __m128 shape = _mm_add_ps(phase, highSlope);
            if (count >= 4)
            {
                low = _mm_add_ps(delay, lowSlope);
                high = _mm_add_ps(shape, highSlope);
            }
            else
            {
                low = count == 3 ? delay : count == 2 ? wet : dry;
                high = count == 3 ? shape : count == 2 ? phase : rate;
            }
            _MM_TRANSPOSE4_PS(gain, dry, wet, delay);
            _MM_TRANSPOSE4_PS(depth, rate, phase, shape);

            const __m128 linear = decibels.Four(gain);
            _mm_store_ps(dryGains + j, _mm_mul_ps(linear, dry));
            _mm_store_ps(wetGains + j, _mm_mul_ps(linear, wet));
            _mm_store_ps(depths + j, depth);
            _mm_store_ps(delays + j, delay);

            // The LFO's increments and phase offsets, as its SetRate derives them; the block's first sample
            // reads the LFO as it stands (its values derive from the same row).
            const __m128 offset = _mm_mul_ps(floatSize, phase);
            __m128d offset01 = _mm_cvtps_pd(offset);
            const __m128d offset23 = _mm_cvtps_pd(_mm_movehl_ps(offset, offset));
            __m128d increment01 = _mm_div_pd(_mm_mul_pd(size, _mm_cvtps_pd(rate)), sampleRate);
            const __m128d increment23 =
                _mm_div_pd(_mm_mul_pd(size, _mm_cvtps_pd(_mm_movehl_ps(rate, rate))), sampleRate);
            int triangle = _mm_movemask_ps(_mm_cmpge_ps(shape, half));
            if (start + j == 0)
            {
                increment01 = _mm_move_sd(increment01, _mm_set_sd(m_pLFO->GetIncrement()));
                offset01 = _mm_move_sd(offset01, _mm_set_sd(m_pLFO->GetPhaseOffset()));
                triangle = (triangle & ~1) | (IsTriangleSelected() ? 1 : 0);
            }
            triangles[j / 4] = triangle;

            // The accumulator, one sample after the other.
            const double a0 = accumulator;
            const double a1 = a0 + _mm_cvtsd_f64(increment01);
            const double a2 = a1 + _mm_cvtsd_f64(_mm_unpackhi_pd(increment01, increment01));
            const double a3 = a2 + _mm_cvtsd_f64(increment23);
            const double a4 = a3 + _mm_cvtsd_f64(_mm_unpackhi_pd(increment23, increment23));
            accumulator = count >= 4 ? a4 : count == 3 ? a3 : count == 2 ? a2 : a1;
            _mm_store_pd(positions + j, _mm_add_pd(_mm_setr_pd(a0, a1), offset01));
            _mm_store_pd(positions + j + 2, _mm_add_pd(_mm_setr_pd(a2, a3), offset23));
        };
        int j = 0;
        for (; j + 4 <= length; j += 4)
        {
            group(j, std::true_type());
        }
        if (j < length)
        {
            group(j, std::false_type());
        }

        // Where each sample reads the delay line.
        for (int j = 0; j < length; j += 4)
        {
            const int triangle = triangles[j / 4];
            if (triangle == 0 || triangle == 15)
            {
                // The four read one table (the shape crosses its switch once at most).
                const float* const table = triangle == 0 ? sineTable : triangleTable;
                FourTaps(_mm_load_pd(positions + j), _mm_load_pd(positions + j + 2), table, table, table,
                         table, tableMask, _mm_load_ps(depths + j), _mm_load_ps(delays + j), taps + j,
                         fractions + j);
                continue;
            }
            FourTaps(_mm_load_pd(positions + j), _mm_load_pd(positions + j + 2),
                     (triangle & 1) != 0 ? triangleTable : sineTable,
                     (triangle & 2) != 0 ? triangleTable : sineTable,
                     (triangle & 4) != 0 ? triangleTable : sineTable,
                     (triangle & 8) != 0 ? triangleTable : sineTable, tableMask, _mm_load_ps(depths + j),
                     _mm_load_ps(delays + j), taps + j, fractions + j);
        }

        // The delay lines, each voice in turn.
        const SDelayTaps stretchTaps = {taps, fractions, dryGains, wetGains, 0.0f, 0.0f};
        for (int v = 0; v < Voices; ++v)
        {
            voices[v].position = DelayLine<true>(stretchTaps, voices[v].in + start, voices[v].out + start,
                                                 voices[v].line, lineMask, voices[v].position, length);
        }
    }

    // The row after the block's last step, applied as the general loop applies it last.
    _mm_storeu_ps(&m_values[0][kGain], low);
    _mm_storeu_ps(&m_values[0][kDepth], high);
    m_pLFO->SetAccumulator(accumulator);
    UpdateInternals();
}
#endif

template void CChorus::RenderRamp<1>(SVoice* voices, int n) noexcept;
template void CChorus::RenderRamp<2>(SVoice* voices, int n) noexcept;

} // namespace PluginsFilters
