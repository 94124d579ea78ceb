#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/Reverse.h"
#include "math/functions/Function.h"

namespace Orvik::DataModel::Controls
{

// The axis of a parameter view: maps a value of a described parameter to a position between 0 and 1 and
// back. The mapping is linear or logarithmic between the description's minimum and maximum, bent by a
// response curve (a direct and an inverse function), optionally reversed, quantised to a number of
// positions (-1: continuous) and seen through a zoom window (zoom factor and offset). Every event fires
// synchronously on the calling thread, the specific event before the changed event.
class IParamViewerConfig : public virtual IReverse
{
public:
    // The description being mapped; borrowed, never null.
    virtual Objects::IConstParamInfo* GetParamInfo() const = 0;
    // Installs the response-curve pair of that index (identity outside 0..12); always fires changed.
    virtual void SetResponseCurve(int index) = 0;
    // Installs a direct and an inverse function (borrowed, never freed); always fires changed.
    virtual void SetMappingFunctions(const Math::IFunction* direct, const Math::IFunction* inverse) = 0;
    virtual void SetLogScale(bool logScale) = 0;
    // Values below 1 store 1, but a request that differs from the current zoom still notifies.
    virtual void SetZoom(float zoom) = 0;
    virtual float GetZoom() const = 0;
    virtual void SetOffset(float offset) = 0;
    virtual float GetOffset() const = 0;
    // True: the positions count stays the same when zoomed; false: it grows with the zoom.
    virtual void SetZoomPositions(bool zoomPositions) = 0;
    virtual bool GetZoomPositions() const = 0;
    // Integer and two-valued descriptions cap the count at their own number of values; 0 stores 1 and any
    // negative count -1 (continuous). Fires changed when the stored count changed.
    virtual void SetPositionsCount(int count) = 0;
    // The count seen through the zoom; -1 for a continuous axis.
    virtual int GetEffectivePositionsCount() const = 0;
    // How many positions the zoom window shows; -1 for a continuous axis.
    virtual float GetVisiblePositions() const = 0;
    // Applies the count that the description's type gives (its own number of values, or continuous).
    virtual void UpdatePositionsCount() = 0;
    virtual float GetDefaultPosition(bool clamp) const = 0;
    virtual float GetMinPosition(bool clamp) const = 0;
    virtual float GetMaxPosition(bool clamp) const = 0;
    // Unclamped positions may leave 0..1 (values outside the zoom window).
    virtual float ValueToPosition(float value, bool clamp) const = 0;
    virtual float PositionToValue(float position) const = 0;
    // Fired after every change of the mapping.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    virtual Core::IEventProvider* GetZoomChangedEvent() = 0;
    virtual Core::IEventProvider* GetOffsetChangedEvent() = 0;
    // Fired after another description was installed.
    virtual Core::IEventProvider* GetParamInfoChangedEvent() = 0;
};

// The standard axis. It borrows its description and listens to its change event, so the description must
// outlive the axis or be replaced with SetParamInfo first. The response curves are shared functions that
// the axis never frees. User-interface thread only.
//
// A logarithmic scale needs a positive minimum and maximum; any other range maps linearly. Integer
// descriptions round mapped values to whole numbers (halves away from zero); boolean ones snap to the
// minimum or the maximum, whichever is nearer.
class CParamViewerConfig : public virtual IParamViewerConfig
{
public:
    explicit CParamViewerConfig(Objects::IConstParamInfo& description);
    ~CParamViewerConfig() override;

    CParamViewerConfig(const CParamViewerConfig&) = delete;
    CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider* GetReverseChangedEvent() override { return &m_reverseChanged; }

    Objects::IConstParamInfo* GetParamInfo() const override { return m_description; }
    void SetResponseCurve(int index) override;
    void SetMappingFunctions(const Math::IFunction* direct, const Math::IFunction* inverse) override;
    void SetLogScale(bool logScale) override;
    void SetZoom(float zoom) override;
    float GetZoom() const override { return m_zoom; }
    void SetOffset(float offset) override;
    float GetOffset() const override { return m_offset; }
    void SetZoomPositions(bool zoomPositions) override;
    bool GetZoomPositions() const override { return m_zoomPositions; }
    void SetPositionsCount(int count) override;
    int GetEffectivePositionsCount() const override;
    float GetVisiblePositions() const override;
    void UpdatePositionsCount() override;
    float GetDefaultPosition(bool clamp) const override;
    float GetMinPosition(bool clamp) const override;
    float GetMaxPosition(bool clamp) const override;
    float ValueToPosition(float value, bool clamp) const override;
    float PositionToValue(float position) const override;
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    Core::IEventProvider* GetZoomChangedEvent() override { return &m_zoomChanged; }
    Core::IEventProvider* GetOffsetChangedEvent() override { return &m_offsetChanged; }
    Core::IEventProvider* GetParamInfoChangedEvent() override { return &m_paramInfoChanged; }

    // Stores a count under the rules of SetPositionsCount without notifying (fine modes use it to step back
    // without a redraw).
    virtual void ApplyPositionsCount(int count);

    // Moves the listener to the new description, re-reads its range and positions count, fires changed,
    // then description-changed.
    void SetParamInfo(Objects::IConstParamInfo& description);
    // The count the description's type gives: -1 for floats, the number of whole values for integers
    // (saturated for huge ranges), 2 for two-valued kinds.
    int GetNaturalPositionsCount() const;

private:
    void OnParamInfoChanged();
    bool UsesLogScale() const { return m_logScale && m_min > 0.0f && m_max > 0.0f; }
    // Rounds a normalised place to the nearest of n positions (n > 1), 0 for n == 1.
    static float Quantise(float place, int n);

    int m_positionsCount = -1;
    bool m_reverse = false;
    bool m_logScale = false;
    Objects::IConstParamInfo* m_description = nullptr;
    Core::CEventProvider m_reverseChanged;
    Core::CEventProvider m_zoomChanged;
    Core::CEventProvider m_offsetChanged;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_paramInfoChanged;
    const Math::IFunction* m_direct = nullptr;
    const Math::IFunction* m_inverse = nullptr;
    float m_zoom = 1.0f;
    float m_offset = 0.0f;
    float m_min = 0.0f;
    float m_max = 0.0f;
    float m_linearFactor = 0.0f;
    float m_logFactor = 0.0f;
    float m_logRatio = 0.0f;
    float m_windowShift = 0.0f;
    float m_inverseZoom = 1.0f;
    Core::TCommand<CParamViewerConfig> m_descriptionListener;
    bool m_zoomPositions = true;
};

} // namespace Orvik::DataModel::Controls
