#pragma once

#include "core/events/EventProvider.h"
#include "core/geometry/2DPoint.h"

namespace Orvik::Layout
{

// The options a group keeps for each child: alignments, explicit position, size as a fraction of the group
// and flex share. Every effective change notifies the changed event, to which the group listens.
class ILayoutOptions
{
public:
    virtual void SetVAlign(int align) = 0;
    virtual void SetHAlign(int align) = 0;
    virtual void SetHPosition(int x) = 0;
    virtual void SetVPosition(int y) = 0;
    virtual void SetWidthFraction(float fraction) = 0;
    virtual void SetHeightFraction(float fraction) = 0;
    virtual void SetFlex(float flex) = 0;
    virtual int GetVAlign() const = 0;
    virtual int GetHAlign() const = 0;
    virtual int GetHPosition() const = 0;
    virtual int GetVPosition() const = 0;
    virtual float GetWidthFraction() const = 0;
    virtual float GetHeightFraction() const = 0;
    virtual float GetFlex() const = 0;
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    virtual ~ILayoutOptions() = default;
};

// Per-child layout options. Copies take every field but the event: a copy starts without listeners, so the
// group's stored copy and the caller's original stay unlinked. A given position is never ungiven. Not
// thread-safe: the GUI thread only.
class CLayoutOptions : public virtual ILayoutOptions
{
public:
    CLayoutOptions() = default;
    CLayoutOptions(const CLayoutOptions& other);
    CLayoutOptions& operator=(const CLayoutOptions& other);

    void SetVAlign(int align) override;
    void SetHAlign(int align) override;
    void SetHPosition(int x) override;
    void SetVPosition(int y) override;
    void SetWidthFraction(float fraction) override;
    void SetHeightFraction(float fraction) override;
    void SetFlex(float flex) override;
    int GetVAlign() const override { return v_align; }
    int GetHAlign() const override { return h_align; }
    int GetHPosition() const override { return position.x; }
    int GetVPosition() const override { return position.y; }
    float GetWidthFraction() const override { return width_fraction; }
    float GetHeightFraction() const override { return height_fraction; }
    float GetFlex() const override { return flex; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changedEvent; }

    bool IsHPositionGiven() const { return h_position_given; }
    bool IsVPositionGiven() const { return v_position_given; }

    int h_align = 1;
    int v_align = 1;
    Core::C2DPoint position;
    bool h_position_given = false;
    bool v_position_given = false;
    float width_fraction = -1.0f;
    float height_fraction = -1.0f;
    float flex = 0.0f;

private:
    void CopyFields(const CLayoutOptions& other);

    Core::CEventProvider m_changedEvent;
};

} // namespace Orvik::Layout
