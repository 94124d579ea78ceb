#pragma once

#include "core/events/EventProvider.h"
#include "core/values/Capture.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "math/functions/Function.h"

namespace Orvik::DataModel::Objects
{

// A source of copies of a curve that another thread may replace at any time.
class IConstCurveFactory
{
public:
    // The curve's description; both overloads return the same one.
    virtual IConstCurveInfo& GetInfo() = 0;
    virtual const IConstCurveInfo& GetInfo() const = 0;
    // A new copy of the current curve, owned by the caller. Safe to call on any thread.
    virtual Math::IFunction* CreateCurve() const = 0;
    // Fired after the current curve was replaced, on the thread that replaced it.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    virtual ~IConstCurveFactory() = default;
};

// A curve factory with an edit gesture.
class IConstCaptureCurveFactory : public virtual IConstCurveFactory, public virtual Core::IConstCapture
{
public:
    ~IConstCaptureCurveFactory() override = default;
};

// A curve factory whose curve can be replaced.
class ICurveFactory : public virtual IConstCurveFactory
{
public:
    // Keeps a copy of the curve (the caller keeps its own) in place of the current one.
    virtual void SetCurve(const Math::IFunction& curve) = 0;
};

// A replaceable curve factory with an edit gesture.
class ICaptureCurveFactory : public virtual IConstCaptureCurveFactory,
                             public virtual Core::ICapture,
                             public virtual ICurveFactory
{
};

} // namespace Orvik::DataModel::Objects
