#pragma once

#include "core/values/Capture.h"
#include "core/values/Value.h"

namespace Orvik::DataModel
{

// A value with its change event and its edit gesture (begin and end of capture). One thread per model:
// events fire synchronously on the thread that changed the value.
template <class T>
class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture
{
public:
    ~TIConstCaptureValue() override = default;
};

// A settable value with its edit gesture.
template <class T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture
{
public:
    ~TICaptureValue() override = default;
};

// A capture value with a description of kind Info. A curve or surface value is a reference to a function
// held by the object and a text value a text held by it, valid until the next change: callers that keep one
// clone or copy it. Both GetInfo overloads return the same description.
template <class T, class Info> class TIConstCaptureObject : public virtual TIConstCaptureValue<T>
{
public:
    ~TIConstCaptureObject() override = default;

    virtual Info& GetInfo() = 0;
    virtual const Info& GetInfo() const = 0;
};

// A settable capture value with a description.
template <class T, class Info>
class TICaptureObject : public virtual TIConstCaptureObject<T, Info>, public virtual TICaptureValue<T>
{
public:
    ~TICaptureObject() override = default;
};

} // namespace Orvik::DataModel
