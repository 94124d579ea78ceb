#pragma once

#include "math/composites/TypedMember.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Constant.h"
#include "math/functions/Function.h"

#include <cstdint>

namespace Orvik::Math
{

// The defaults of a combination's parts, per kind of operand: the shared instance (for a combination that
// owns nothing) or a new object (for one that owns its parts).
template <class T> struct TCombinationDefaults;

template <> struct TCombinationDefaults<IFunction>
{
    static const IFunction* Shared(int /*slot*/)
    {
        return TFunction<&FunctionsLibrary::Identity>::GetInstance();
    }
    static IFunction* Create() { return TFunction<&FunctionsLibrary::Identity>::GetInstance()->Clone(); }
};

template <> struct TCombinationDefaults<IBinaryFunction>
{
    static const IBinaryFunction* Shared(int /*slot*/)
    {
        return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance();
    }
    static IBinaryFunction* Create()
    {
        return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance()->Clone();
    }
};

template <> struct TCombinationDefaults<IConstant>
{
    // Two constants 0, one per operand, that live until unload and are never deleted.
    static const IConstant* Shared(int slot)
    {
        static const CConstant first(0.0f);
        static const CConstant second(0.0f);
        if (slot == 0)
            return &first;
        return &second;
    }
    static IConstant* Create() { return new CConstant(0.0f); }
};

// Two operands of one kind merged by a function of two variables: r = combineFunction(func1, func2), func1
// evaluated first. One owned flag covers all three parts. The combination never holds a null part: the
// constructor and DeSerialize put defaults in their place.
template <class T> class TNFunctionsCombination : public virtual T
{
public:
    // Stores the parts with the flag given. A null operand becomes the operand default and a null merge the
    // average: the shared instances when not owned, new objects when owned.
    TNFunctionsCombination(const T* func1, const T* func2, const IBinaryFunction* combineFunction, bool owned)
        : m_func1(func1 ? func1 : DefaultPart(0, owned)), m_func2(func2 ? func2 : DefaultPart(1, owned)),
          m_combineFunction(combineFunction ? combineFunction : DefaultMerge(owned)), m_owned(owned ? 1 : 0)
    {
    }

    TNFunctionsCombination(const TNFunctionsCombination&) = delete;
    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;

    // Writes "func1", "func2" and "combineFunction" as typed objects; all three are always attempted.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const bool first = WriteTypedMember<T>(stream, "func1", m_func1);
        const bool second = WriteTypedMember<T>(stream, "func2", m_func2);
        const bool merge = WriteTypedMember<IBinaryFunction>(stream, "combineFunction", m_combineFunction);
        return first && second && merge;
    }

    ~TNFunctionsCombination() override { DestroyOwnedParts(); }

    // Replaces all three parts by what the stream holds; a part that cannot be read (or was stored as null)
    // becomes CreateDefaultFunction, or a copy of the average for the merge. Afterwards every part is owned.
    // True only when all three reads succeeded; all three are always attempted.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        DestroyOwnedParts();
        m_func1 = m_func2 = nullptr;
        m_combineFunction = nullptr;
        m_owned = 1;

        T* func1 = nullptr;
        const bool first = ReadTypedMember(stream, "func1", func1);
        m_func1 = func1 ? func1 : CreateDefaultFunction();

        T* func2 = nullptr;
        const bool second = ReadTypedMember(stream, "func2", func2);
        m_func2 = func2 ? func2 : CreateDefaultFunction();

        IBinaryFunction* merge = nullptr;
        const bool merged = ReadTypedMember(stream, "combineFunction", merge);
        m_combineFunction = merge ? merge : TCombinationDefaults<IBinaryFunction>::Create();

        return first && second && merged;
    }

    // A new operand for one that cannot be read, owned by the caller.
    virtual T* CreateDefaultFunction() const = 0;

protected:
    const T* m_func1;
    const T* m_func2;
    const IBinaryFunction* m_combineFunction;
    int32_t m_owned;

private:
    static const T* DefaultPart(int slot, bool owned)
    {
        return owned ? TCombinationDefaults<T>::Create() : TCombinationDefaults<T>::Shared(slot);
    }

    static const IBinaryFunction* DefaultMerge(bool owned)
    {
        return owned ? TCombinationDefaults<IBinaryFunction>::Create()
                     : TCombinationDefaults<IBinaryFunction>::Shared(0);
    }

    void DestroyOwnedParts()
    {
        if (m_owned != 1)
            return;
        delete m_func1;
        delete m_func2;
        delete m_combineFunction;
    }
};

// The curve combineFunction(func1(x), func2(x)); the formula builders make one per binary operator and per
// call of min or max. Made by the object factory it combines two shared identities by the shared average.
class CFunctionsCombination : public TNFunctionsCombination<IFunction>
{
public:
    static constexpr const char* s_classId = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";

    CFunctionsCombination() : CFunctionsCombination(nullptr, nullptr, nullptr, false) {}
    CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                          const IBinaryFunction* combineFunction, bool owned)
        : TNFunctionsCombination(func1, func2, combineFunction, owned)
    {
    }
    ~CFunctionsCombination() override = default;

    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x) const override
    {
        const float a = m_func1->Evaluate(x);
        const float b = m_func2->Evaluate(x);
        return m_combineFunction->Evaluate(a, b);
    }
    IFunction* Clone() const override
    {
        return new CFunctionsCombination(m_func1->Clone(), m_func2->Clone(), m_combineFunction->Clone(),
                                         true);
    }
    IFunction* CreateDefaultFunction() const override { return TCombinationDefaults<IFunction>::Create(); }
};

// The surface combineFunction(func1(x, y), func2(x, y)). Made by the object factory it combines two shared
// averages by the shared average.
class CBinaryFunctionsCombination : public TNFunctionsCombination<IBinaryFunction>
{
public:
    static constexpr const char* s_classId = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";

    CBinaryFunctionsCombination() : CBinaryFunctionsCombination(nullptr, nullptr, nullptr, false) {}
    CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                const IBinaryFunction* combineFunction, bool owned)
        : TNFunctionsCombination(func1, func2, combineFunction, owned)
    {
    }
    ~CBinaryFunctionsCombination() override = default;

    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x, float y) const override
    {
        const float a = m_func1->Evaluate(x, y);
        const float b = m_func2->Evaluate(x, y);
        return m_combineFunction->Evaluate(a, b);
    }
    IBinaryFunction* Clone() const override
    {
        return new CBinaryFunctionsCombination(m_func1->Clone(), m_func2->Clone(), m_combineFunction->Clone(),
                                               true);
    }
    IBinaryFunction* CreateDefaultFunction() const override
    {
        return TCombinationDefaults<IBinaryFunction>::Create();
    }
};

// The constant combineFunction(func1, func2). Made by the object factory it combines two static constants 0
// by the shared average, owning none of them.
class CConstantsCombination : public TNFunctionsCombination<IConstant>
{
public:
    static constexpr const char* s_classId = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";

    CConstantsCombination() : CConstantsCombination(nullptr, nullptr, nullptr, false) {}
    CConstantsCombination(const IConstant* func1, const IConstant* func2,
                          const IBinaryFunction* combineFunction, bool owned)
        : TNFunctionsCombination(func1, func2, combineFunction, owned)
    {
    }
    ~CConstantsCombination() override = default;

    const char* GetClassId() const override { return s_classId; }
    float GetValue() const override
    {
        const float a = m_func1->GetValue();
        const float b = m_func2->GetValue();
        return m_combineFunction->Evaluate(a, b);
    }
    IConstant* Clone() const override
    {
        return new CConstantsCombination(m_func1->Clone(), m_func2->Clone(), m_combineFunction->Clone(),
                                         true);
    }
    IConstant* CreateDefaultFunction() const override { return TCombinationDefaults<IConstant>::Create(); }
};

} // namespace Orvik::Math
