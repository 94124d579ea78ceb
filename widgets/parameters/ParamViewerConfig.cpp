/*
 * Maps a parameter value to an axis position and back. ValueToPosition first normalises the value
 * between the cached minimum and maximum, linearly or logarithmically. It then applies the inverse
 * curve, the reverse flip, quantising, the zoom window and an optional clamp. PositionToValue runs
 * the same stages backwards and then snaps the result according to the description's type. Every
 * setter stores its value and fires its own event before the general changed event, and any
 * description change recomputes the cached range factors.
 */
#include "widgets/parameters/ParamViewerConfig.h"

#include "core/numbers/FloatToInt.h"
#include "datamodel/links/ValueCurve.h"

#include <cfloat>
#include <cmath>

namespace Orvik::DataModel::Controls
{

using Objects::IConstParamInfo;

CParamViewerConfig::CParamViewerConfig(IConstParamInfo& description)
    : m_descriptionListener(this, &CParamViewerConfig::OnParamInfoChanged)
{
    // Installs the linear pair first, so both curve pointers are set before SetParamInfo maps
    // anything.
    Objects::GetValueCurveFunctions(Objects::kValueCurveLinear, m_direct, m_inverse);
    SetParamInfo(description);
}

CParamViewerConfig::~CParamViewerConfig()
{
    m_description->GetChangedEvent()->RemoveListener(&m_descriptionListener);
}

void CParamViewerConfig::SetParamInfo(IConstParamInfo& description)
{
    // Null only on the first call, from the constructor.
    if (m_description)
        m_description->GetChangedEvent()->RemoveListener(&m_descriptionListener);
    m_description = &description;
    m_description->GetChangedEvent()->AddListener(&m_descriptionListener);
    OnParamInfoChanged();
    m_paramInfoChanged.Notify();
}

void CParamViewerConfig::OnParamInfoChanged()
{
    // A continuous stored count takes the natural one, and a stored count above it drops to it: 20
    // stored on a 0..9 integer range becomes 10. A float description has a natural count of -1, so
    // a stored 5 is kept.
    const int natural = GetNaturalPositionsCount();
    const int count = m_positionsCount;
    if (count == -1 || (natural < count && natural != -1))
        ApplyPositionsCount(natural);
    else
        ApplyPositionsCount(count);

    // Example: the range 20..20000 gives a linear factor of 1/19980, a ratio of 1000 and a log
    // factor of 1/ln 1000. An empty range leaves the linear factor at 0, which maps every value to
    // 0.
    m_min = m_description->GetMin();
    m_max = m_description->GetMax();
    m_linearFactor = 0.0f;
    m_logFactor = 0.0f;
    m_logRatio = 0.0f;
    if (m_max - m_min != 0.0f)
        m_linearFactor = 1.0f / (m_max - m_min);
    if (m_min != 0.0f)
    {
        m_logRatio = m_max / m_min;
        if (m_logRatio != 1.0f)
            m_logFactor = 1.0f / std::log(m_logRatio);
    }
    m_changed.Notify();
}

int CParamViewerConfig::GetNaturalPositionsCount() const
{
    switch (m_description->GetType())
    {
    case Objects::kParamTypeFloat:
        return -1;
    case Objects::kParamTypeInt:
        // Counts whole values, ends included: 0..9 gives 10 and -3..3 gives 7.
        return Core::FloatToInt((m_description->GetMax() + 1.0f) - m_description->GetMin());
    case Objects::kParamTypeBool:
    case Objects::kParamTypeIntLike:
        return 2;
    default:
        return -1;
    }
}

void CParamViewerConfig::ApplyPositionsCount(int count)
{
    // Float descriptions keep any count. Other types are capped at their natural count, and a
    // negative request takes it: on a boolean axis, -1 becomes 2.
    if (m_description->GetType() != Objects::kParamTypeFloat)
    {
        const int natural = GetNaturalPositionsCount();
        if (count > natural || count < 0)
            count = natural;
    }
    // A count of 0 becomes a single position at 0, and -7 becomes -1 (continuous).
    if (count == 0)
        count = 1;
    else if (count < 0)
        count = -1;
    m_positionsCount = count;
}

void CParamViewerConfig::SetPositionsCount(int count)
{
    // Compares the stored count, so a request capped to the same value stays silent.
    const int previous = m_positionsCount;
    ApplyPositionsCount(count);
    if (m_positionsCount != previous)
        m_changed.Notify();
}

void CParamViewerConfig::UpdatePositionsCount()
{
    SetPositionsCount(GetNaturalPositionsCount());
}

void CParamViewerConfig::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    m_reverseChanged.Notify();
    m_changed.Notify();
}

void CParamViewerConfig::SetResponseCurve(int index)
{
    Objects::GetValueCurveFunctions(static_cast<Objects::EParamValueCurve>(index), m_direct, m_inverse);
    m_changed.Notify();
}

void CParamViewerConfig::SetMappingFunctions(const Math::IFunction* direct, const Math::IFunction* inverse)
{
    m_direct = direct;
    m_inverse = inverse;
    m_changed.Notify();
}

void CParamViewerConfig::SetLogScale(bool logScale)
{
    if (logScale == m_logScale)
        return;
    m_logScale = logScale;
    m_changed.Notify();
}

void CParamViewerConfig::SetZoom(float zoom)
{
    if (zoom == m_zoom)
        return;
    // An infinite zoom would turn the window shift into NaN; the largest float is as good a close-up.
    m_zoom = zoom >= 1.0f ? std::fmin(zoom, FLT_MAX) : 1.0f;
    // Example: zoom 4 and offset 0.5 give a shift of 1.5, so the normalised span 0.375..0.625
    // fills positions 0..1.
    m_windowShift = (m_zoom - 1.0f) * m_offset;
    m_inverseZoom = 1.0f / m_zoom;
    m_zoomChanged.Notify();
    m_changed.Notify();
}

void CParamViewerConfig::SetOffset(float offset)
{
    // The offset comes from skins and saved state; one that is not finite would make every position NaN.
    if (offset == m_offset || !std::isfinite(offset))
        return;
    m_offset = offset;
    // Recomputed with the current zoom, so the window keeps the zoom and moves.
    m_windowShift = (m_zoom - 1.0f) * m_offset;
    m_offsetChanged.Notify();
    m_changed.Notify();
}

void CParamViewerConfig::SetZoomPositions(bool zoomPositions)
{
    if (zoomPositions == m_zoomPositions)
        return;
    m_zoomPositions = zoomPositions;
    m_changed.Notify();
}

int CParamViewerConfig::GetEffectivePositionsCount() const
{
    // With the zoom applied to positions, the stored count stands, -1 included.
    if (m_zoomPositions)
        return m_positionsCount;
    if (m_positionsCount < 1)
        return -1;
    // Example: 11 positions at zoom 4 become 10 x 4 + 1 = 41.
    return Core::FloatToInt(static_cast<float>(m_positionsCount - 1) * m_zoom + 1.0f);
}

float CParamViewerConfig::GetVisiblePositions() const
{
    if (m_positionsCount < 0)
        return -1.0f;
    // Example: 41 effective positions at zoom 4 show 40 / 4 + 1 = 11.
    return static_cast<float>(GetEffectivePositionsCount() - 1) * m_inverseZoom + 1.0f;
}

float CParamViewerConfig::GetDefaultPosition(bool clamp) const
{
    return ValueToPosition(m_description->GetDefault(), clamp);
}

float CParamViewerConfig::GetMinPosition(bool clamp) const
{
    // When reversed, the two ends swap values, matching the 1 - p flip in ValueToPosition.
    return ValueToPosition(m_reverse ? m_description->GetMax() : m_description->GetMin(), clamp);
}

float CParamViewerConfig::GetMaxPosition(bool clamp) const
{
    return ValueToPosition(m_reverse ? m_description->GetMin() : m_description->GetMax(), clamp);
}

float CParamViewerConfig::Quantise(float place, int n)
{
    if (n > 1)
    {
        const float steps = static_cast<float>(n - 1);
        // Computed in double and truncated after adding 0.5. Example: n 5 and place 0.6 give 2.4 +
        // 0.5 = 2.9, which becomes 2, and 2 / 4 = 0.5.
        const double scaled = static_cast<double>(steps * place) + 0.5;
        return static_cast<float>(Core::FloatToInt(scaled)) / steps;
    }
    if (n == 1)
        return 0.0f;
    // A count below 1 is continuous and leaves the place as it is.
    return place;
}

float CParamViewerConfig::ValueToPosition(float value, bool clamp) const
{
    float x;
    if (UsesLogScale())
    {
        // Values at or below 0 lie infinitely far below a positive minimum.
        const float ratio = value / m_min;
        // Example: on 20..20000 the value 200 gives ln 10 / ln 1000 = 1/3.
        x = ratio > 0.0f ? std::log(ratio) * m_logFactor : -INFINITY;
    }
    else
    {
        x = (value - m_min) * m_linearFactor;
    }
    float p = m_inverse->Evaluate(x);
    if (m_reverse)
        p = 1.0f - p;
    // Quantised before the window, with the effective count, so zooming without zoomed positions
    // gives finer steps.
    if (m_positionsCount != -1)
        p = Quantise(p, GetEffectivePositionsCount());
    p = p * m_zoom - m_windowShift;
    if (clamp)
    {
        if (p >= 1.0f)
            p = 1.0f;
        else if (!(p > 0.0f))
            p = 0.0f; // NaN included: a clamped position always lies in 0..1
    }
    return p;
}

float CParamViewerConfig::PositionToValue(float position) const
{
    // Undoes the window. With zoom 4 and offset 0.5, position 0 gives 1.5 / 4 = 0.375.
    float x = (position + m_windowShift) * m_inverseZoom;
    // Uses the same count as the forward mapping, so a position and its value land on the same
    // step.
    x = Quantise(x, GetEffectivePositionsCount());
    const float y = m_direct->Evaluate(m_reverse ? 1.0f - x : x);
    // Example: on 20..20000, y of 1/3 gives 20 x 1000^(1/3) = 200.
    const float v = UsesLogScale() ? std::pow(m_logRatio, y) * m_min : (m_max - m_min) * y + m_min;

    switch (m_description->GetType())
    {
    case Objects::kParamTypeFloat:
        return v;
    case Objects::kParamTypeBool:
    case Objects::kParamTypeIntLike:
    {
        const float min = m_description->GetMin();
        const float max = m_description->GetMax();
        // The nearer end, halves counting as the minimum; halved first so huge ends cannot overflow.
        return v > min * 0.5f + max * 0.5f ? max : min;
    }
    default:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<float>(v > 0.0f ? Core::FloatToInt(static_cast<double>(v) + 0.5)
                                           : Core::FloatToInt(static_cast<double>(v) - 0.5));
    }
}

} // namespace Orvik::DataModel::Controls
