#pragma once

#include "core/strings/CharString.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/StringInfo.h"
#include "skin/language/model/SkinModel.h"

namespace Orvik::DataModel::SkinWrappers
{

// What the description of an exposed property holds besides its default. The description starts as a float
// description with its own "%.2f" converter; a value list replaces that converter with a CEnumToText, a
// format with a number converter of that format in "{value}". The type is set last, so an integer or boolean
// description without list or format keeps the two-decimal converter.
struct CPropertyDescription
{
    // The description's name; null names it after the exposed identifier.
    const char* name = nullptr;
    float min = 0.0f;
    float max = 0.0f;
    int type = Objects::kParamTypeFloat;
    // Names separated by ';', the first standing for firstValue; or null.
    const char* valueList = nullptr;
    int firstValue = 0;
    // A printf number format such as "%.0f"; or null. Ignored when there is a value list.
    const char* format = nullptr;
    // True: the default is the owner's value read through the new wrapper; false: fixedDefault.
    bool defaultFromOwner = true;
    float fixedDefault = 0.0f;
};

// Exposes properties of one skin element as parameters of the skin model. A property is exposed under the
// element's id, a dot, an optional prefix and the property's word ("knob.opacity", "pad.x_value"), and
// only when the skin refers to that identifier or to one of its ".info", ".default", ".min" and ".max"
// companions (its parameter exposure mask is not 0); otherwise no wrapper is made at all. An exposed
// wrapper gets its description and is registered, owned, with the model under the identifier with that
// mask. An element without id exposes nothing. The model must outlive the exposer; one thread (the
// skin's).
class CPropertyExposer
{
public:
    // id: the element's "id" attribute; null or empty for none. Copied. The skin asks through the model's
    // own exposure.
    CPropertyExposer(SkinEngine::ISkinModel& model, const char* id);
    // The skin asks through another exposure than the model's: a collection item registers in a model of
    // its own what its enclosing skin asks for. Both must outlive the exposer.
    CPropertyExposer(SkinEngine::ISkinModel& model, SkinEngine::ISkinModelExposure& exposure, const char* id);

    CPropertyExposer(const CPropertyExposer&) = delete;
    CPropertyExposer& operator=(const CPropertyExposer&) = delete;

    bool HasId() const { return m_id.GetLength() > 0; }

    // Exposes one property as a settable parameter (AddParamWrapper) or a read-only one
    // (AddConstParamWrapper). create() makes the new wrapper, a TCaptureValueWrapper or
    // TConstCaptureValueWrapper instance, only once the property is asked for. True when the property was
    // not asked for (or the element has no id) or the model took the identifier; false when the model
    // refused it (it keeps the wrapper all the same). prefix may be null.
    template <class Create>
    bool ExposeParam(const char* prefix, const char* property, const CPropertyDescription& description,
                     Create create)
    {
        return !HasId() || Expose<true>(MakeIdentifier(prefix, property), description, create);
    }
    template <class Create>
    bool ExposeConstParam(const char* prefix, const char* property, const CPropertyDescription& description,
                          Create create)
    {
        return !HasId() || Expose<false>(MakeIdentifier(prefix, property), description, create);
    }

    // Exposes one read-only text property (AddConstStringWrapper) when the skin refers to the identifier
    // itself (its object exposure). The wrapper is described by its identifier, with an empty comment and
    // default text, and registered with the fixed mask 7 rather than the one asked for.
    template <class Create> bool ExposeConstString(const char* prefix, const char* property, Create create)
    {
        if (!HasId())
            return true;
        const char* identifier = MakeIdentifier(prefix, property);
        if (m_exposure->GetObjectExposure(identifier) == 0)
            return true;
        auto* wrapper = create();
        DescribeText(wrapper->GetInfo(), identifier);
        return m_model->AddConstStringWrapper(identifier, wrapper, 7, 1);
    }

    // The same under a whole identifier that needs no element id ("window.opacity").
    template <class Create>
    bool ExposeParamAs(const char* identifier, const CPropertyDescription& description, Create create)
    {
        return Expose<true>(identifier, description, create);
    }
    template <class Create>
    bool ExposeConstParamAs(const char* identifier, const CPropertyDescription& description, Create create)
    {
        return Expose<false>(identifier, description, create);
    }

private:
    // Fills a wrapper's description: built apart as the property's description says, with the given
    // default where the owner's value is wanted, then copied in at once (one change notification).
    static void Describe(Objects::CParamInfo& target, const char* identifier,
                         const CPropertyDescription& description, float ownerValue);

    static void DescribeText(Objects::CStringInfo& target, const char* identifier);

    // id + "." + prefix + property, valid until the next call.
    const char* MakeIdentifier(const char* prefix, const char* property);

    template <bool Settable, class Create>
    bool Expose(const char* identifier, const CPropertyDescription& description, Create create)
    {
        const int mask = m_exposure->GetParamExposure(identifier);
        if (mask == 0)
            return true;
        auto* wrapper = create();
        Describe(wrapper->GetInfo(), identifier, description, wrapper->GetValue());
        if constexpr (Settable)
            return m_model->AddParamWrapper(identifier, wrapper, mask, 1);
        else
            return m_model->AddConstParamWrapper(identifier, wrapper, mask, 1);
    }

    SkinEngine::ISkinModel* m_model;
    SkinEngine::ISkinModelExposure* m_exposure;
    Core::CCharString m_id;
    Core::CCharString m_identifier;
};

} // namespace Orvik::DataModel::SkinWrappers
