#pragma once

#include "core/events/Command.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/SurfaceInfo.h"
#include "math/formula/ParametrizedFunction.h"

#include <memory>
#include <unordered_map>

namespace Orvik::DataModel::Objects
{

// A read-only curve, surface or parameter whose value is a formula with free names, each bound by name to
// another model object: a plain name to a parameter, a name called with one argument to a curve, with two
// to a surface. A change of a bound object is written into the formula's placeholders of that name and
// announced as a change of this object; edits of bound objects that overlap are relayed as one gesture.
// Owns the parametrized function (whose built function is the base's value); borrows the bound objects,
// which must stay alive until Disconnect, a rebinding of the name or destruction. No lock: listeners run
// on the thread that notifies the bound objects.
template <class Fn, class Base, class Wrapper>
class TParametrizedCaptureObject : public Base, public virtual Wrapper
{
public:
    using CParamSource = TIConstCaptureObject<float, IConstParamInfo>;
    using CCurveSource = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using CSurfaceSource = TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>;

    explicit TParametrizedCaptureObject(Math::TIParametrizedFunction<Fn>* function)
        : Base(function->GetFunction(), 0), m_function(function)
    {
    }

    ~TParametrizedCaptureObject() override { Disconnect(); }

    TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
    TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;

    const Math::TIParametrizedFunction<Fn>& GetParametrizedFunction() const { return *m_function; }

    void ConnectParameter(const char* name, CParamSource* source) { Connect(m_params, name, source); }
    void ConnectFunctionParameter(const char* name, CCurveSource* source) { Connect(m_curves, name, source); }
    void ConnectBinaryFunctionParameter(const char* name, CSurfaceSource* source)
    {
        Connect(m_surfaces, name, source);
    }

    // Releases every binding without any event; the last values stay.
    void Disconnect() override
    {
        m_captureCount = 0;
        m_params.clear();
        m_curves.clear();
        m_surfaces.clear();
    }

private:
    template <class Obj> class THandler
    {
    public:
        THandler(TParametrizedCaptureObject* owner, const char* name, Obj* source)
            : m_owner(owner), m_name(name), m_source(source), m_begin(this, &THandler::OnBeginCapture),
              m_end(this, &THandler::OnEndCapture), m_value(this, &THandler::OnValueChanged)
        {
            m_source->GetBeginCaptureEvent()->AddListener(&m_begin);
            m_source->GetEndCaptureEvent()->AddListener(&m_end);
            m_source->GetValueChangedEvent()->AddListener(&m_value);
        }
        ~THandler()
        {
            m_source->GetBeginCaptureEvent()->RemoveListener(&m_begin);
            m_source->GetEndCaptureEvent()->RemoveListener(&m_end);
            m_source->GetValueChangedEvent()->RemoveListener(&m_value);
        }
        THandler(const THandler&) = delete;
        THandler& operator=(const THandler&) = delete;

        void OnValueChanged() { m_owner->Transfer(m_name.GetText(), *m_source); }
        void OnBeginCapture()
        {
            if (++m_owner->m_captureCount == 1)
                m_owner->m_beginCapture.Notify();
        }
        void OnEndCapture()
        {
            // An end whose begin was not counted (bound during a gesture) is ignored.
            if (m_owner->m_captureCount <= 0)
                return;
            if (--m_owner->m_captureCount == 0)
                m_owner->m_endCapture.Notify();
        }

    private:
        TParametrizedCaptureObject* m_owner;
        Core::CCharString m_name;
        Obj* m_source;
        Core::TCommand<THandler> m_begin;
        Core::TCommand<THandler> m_end;
        Core::TCommand<THandler> m_value;
    };

    template <class Obj>
    using THandlers = std::unordered_map<Core::CCharString, std::unique_ptr<THandler<Obj>>,
                                         CoreUtilities::CCharStringHash, CoreUtilities::CCharStringEquals>;

    template <class Obj> void Connect(THandlers<Obj>& handlers, const char* name, Obj* source)
    {
        if (name == nullptr)
            return;
        Core::CCharString key(name);
        handlers.erase(key);
        if (source == nullptr)
            return;
        auto handler = std::make_unique<THandler<Obj>>(this, name, source);
        Transfer(name, *source);
        handlers.emplace(std::move(key), std::move(handler));
    }

    void Transfer(const char* name, CParamSource& source)
    {
        if (m_function->SetParameter(name, source.GetValue()))
            this->m_valueChanged.Notify();
    }
    void Transfer(const char* name, CCurveSource& source)
    {
        if (m_function->SetFunctionParameter(name, source.GetValue()))
            this->m_valueChanged.Notify();
    }
    void Transfer(const char* name, CSurfaceSource& source)
    {
        if (m_function->SetBinaryFunctionParameter(name, source.GetValue()))
            this->m_valueChanged.Notify();
    }

    std::unique_ptr<Math::TIParametrizedFunction<Fn>> m_function;
    THandlers<CParamSource> m_params{100};
    THandlers<CCurveSource> m_curves{100};
    THandlers<CSurfaceSource> m_surfaces{100};
    int32_t m_captureCount = 0;
};

} // namespace Orvik::DataModel::Objects
