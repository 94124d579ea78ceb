#pragma once

#include "math/functions/FunctionsLibrary.h"
#include "serialization/typed/TypeSerializable.h"

namespace Orvik::Math
{

// A function of one variable, f(x). Evaluate changes nothing and never fails (it may return an infinity or
// NaN that the arithmetic gives), so one object can be evaluated from several threads at once; changing an
// object while another thread evaluates it is the owner's business.
class IFunction : public virtual Serialization::ITypeSerializable
{
public:
    // Under this id the object factory hands out objects seen as IFunction.
    static constexpr const char* s_interfaceId = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";

    virtual float Evaluate(float x) const = 0;
    // A new object of the same class that evaluates exactly like this one and owns deep copies of all its
    // parts; the caller deletes it.
    virtual IFunction* Clone() const = 0;
};

using UnaryFunctionPointer = float (*)(float);

// The class id of each library function wrapped by TFunction; stored data names the class by it.
template <UnaryFunctionPointer F> inline constexpr const char* kFunctionClassId = nullptr;

template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Identity> =
    "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Negate> =
    "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Square> =
    "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::SquareRoot> =
    "{9BA5267D-D300-4315-8C25-BDF46423F139}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Exp> =
    "{40211AEA-B310-4254-BE94-B7E5B99CE707}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Log> =
    "{7367BBAB-A156-48b9-A512-4F1912C56839}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormExp> =
    "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormLog> =
    "{94E073D9-BACD-49be-B08C-A70980F5E84E}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormExp1> =
    "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormLog1> =
    "{10DF14BD-357A-4458-905B-369AD2FD8B21}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormExp2> =
    "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormLog2> =
    "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormExp3> =
    "{F9CA1474-22AE-400b-AFC8-D9A077738A81}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::NormLog3> =
    "{7F4CF089-3DF2-40e4-83F3-736603B40160}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::TodB> =
    "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::FromdB> =
    "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Not> =
    "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Cos> =
    "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Sin> =
    "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Tan> =
    "{4E0F4888-B561-4e5a-9563-315B667D1E18}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Cosh> =
    "{83C7C189-D7BB-4b92-899F-892D82545E44}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Sinh> =
    "{07429AE8-D018-4df8-B2F3-C9534773818F}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Tanh> =
    "{37350F24-0D6A-43ac-BAF2-EC78838DA237}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Floor> =
    "{D40F8690-718C-4618-8C0F-0557C0DE4093}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Ceil> =
    "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Round> =
    "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}";
template <>
inline constexpr const char* kFunctionClassId<&FunctionsLibrary::Abs> =
    "{7D162F87-5903-4052-9DE6-1A40211A5812}";

// Whether the class wrapping F offers a shared instance: all but the decibel conversions.
template <UnaryFunctionPointer F> inline constexpr bool kFunctionHasSharedInstance = true;
template <> inline constexpr bool kFunctionHasSharedInstance<&FunctionsLibrary::TodB> = false;
template <> inline constexpr bool kFunctionHasSharedInstance<&FunctionsLibrary::FromdB> = false;

// A library function of one variable as a stateless function object. All objects of one instantiation are
// interchangeable; every one but TodB and FromdB also has a shared instance, never deleted by its users,
// that serves as default and as prototype (take a Clone to own one).
template <UnaryFunctionPointer F> class TFunction : public virtual IFunction
{
    static_assert(kFunctionClassId<F> != nullptr, "every wrapped function has a class id");

public:
    static constexpr const char* s_classId = kFunctionClassId<F>;

    TFunction() = default;

    // Stateless: nothing to write or read, always successful.
    bool Serialize(Serialization::IWriteDataStream& /*stream*/) const override { return true; }
    ~TFunction() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x) const override { return F(x); }
    IFunction* Clone() const override { return new TFunction(); }
    bool DeSerialize(const Serialization::IReadDataStream& /*stream*/) override { return true; }

    // Built on first use (thread-safe), destroyed at unload.
    static TFunction* GetInstance() requires kFunctionHasSharedInstance<F>
    {
        static TFunction instance;
        return &instance;
    }
};

} // namespace Orvik::Math
