#pragma once

#include "math/functions/FunctionsLibrary.h"
#include "serialization/typed/TypeSerializable.h"

namespace Orvik::Math
{

// A function of two variables, f(x, y): the value type of surfaces and of every operator that combines two
// functions or constants. Evaluate changes nothing and never fails, as for IFunction.
class IBinaryFunction : public virtual Serialization::ITypeSerializable
{
public:
    // Under this id the object factory hands out objects seen as IBinaryFunction.
    static constexpr const char* s_interfaceId = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";

    virtual float Evaluate(float x, float y) const = 0;
    // A new object of the same class that evaluates exactly like this one and owns deep copies of all its
    // parts; the caller deletes it.
    virtual IBinaryFunction* Clone() const = 0;
};

using BinaryFunctionPointer = float (*)(float, float);

// The class id of each library function wrapped by TBinaryFunction.
template <BinaryFunctionPointer F> inline constexpr const char* kBinaryFunctionClassId = nullptr;

template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Average> =
    "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Max> =
    "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Min> =
    "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Sum> =
    "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Difference> =
    "{B32E9916-D75D-4a9f-B240-C07B49A87E16}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Product> =
    "{6CD1764A-CCA1-4872-B522-E5D286388A08}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Power> =
    "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Division> =
    "{B5669294-5F80-4c67-B405-5D4B61363532}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Module> =
    "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Distance> =
    "{9704DD1D-629D-45ea-AB62-D54657D47EC9}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Equality> =
    "{63B8D979-D152-438a-87B6-B48231AA2B6E}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::NotEqual> =
    "{BA4B3571-18B4-41af-90BE-C43889CFB186}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::LowerThan> =
    "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::LowerThanEqual> =
    "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::GreaterThan> =
    "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::GreaterThanEqual> =
    "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::And> =
    "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Or> =
    "{31547569-62DE-4f2d-817B-E272ACD7E188}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::X> =
    "{665E9CCB-3130-40d1-A010-CF45501EF826}";
template <>
inline constexpr const char* kBinaryFunctionClassId<&FunctionsLibrary::Y> =
    "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}";

// Whether the class wrapping F offers a shared instance: all but Module and Distance.
template <BinaryFunctionPointer F> inline constexpr bool kBinaryFunctionHasSharedInstance = true;
template <> inline constexpr bool kBinaryFunctionHasSharedInstance<&FunctionsLibrary::Module> = false;
template <> inline constexpr bool kBinaryFunctionHasSharedInstance<&FunctionsLibrary::Distance> = false;

// A library function of two variables as a stateless function object: the operators of formulas, min and
// max, the projections X and Y, and Average, the default of surfaces, binary proxies and combinations.
// Every instantiation but Module and Distance has a shared instance, never deleted by its users.
template <BinaryFunctionPointer F> class TBinaryFunction : public IBinaryFunction
{
    static_assert(kBinaryFunctionClassId<F> != nullptr, "every wrapped function has a class id");

public:
    static constexpr const char* s_classId = kBinaryFunctionClassId<F>;

    TBinaryFunction() = default;

    // Stateless: nothing to write or read, always successful.
    bool Serialize(Serialization::IWriteDataStream& /*stream*/) const override { return true; }
    ~TBinaryFunction() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x, float y) const override { return F(x, y); }
    IBinaryFunction* Clone() const override { return new TBinaryFunction(); }
    bool DeSerialize(const Serialization::IReadDataStream& /*stream*/) override { return true; }

    // Built on first use (thread-safe), destroyed at unload.
    static TBinaryFunction* GetInstance() requires kBinaryFunctionHasSharedInstance<F>
    {
        static TBinaryFunction instance;
        return &instance;
    }
};

} // namespace Orvik::Math
