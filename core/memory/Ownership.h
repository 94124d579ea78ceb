#pragma once

#include "core/memory/Void.h"

namespace Orvik::Core
{

// Holds a pointer to T with an owned flag: 1 means the holder destroys the object (through its virtual
// destructor) when it is replaced or when the holder dies; any other value means the holder only refers to
// it. Not copyable, since two owning copies would destroy the object twice; a move empties the source.
template <class T> class TOwnership : public virtual IVoid
{
public:
    TOwnership() = default;
    TOwnership(T* pointer, int owned) : m_pObject(pointer), m_owned(owned) {}

    TOwnership(const TOwnership&) = delete;
    TOwnership& operator=(const TOwnership&) = delete;

    TOwnership(TOwnership&& other) noexcept : m_pObject(other.m_pObject), m_owned(other.m_owned)
    {
        other.m_pObject = nullptr;
        other.m_owned = 0;
    }

    TOwnership& operator=(TOwnership&& other) noexcept
    {
        if (this != &other)
        {
            Set(other.m_pObject, other.m_owned);
            other.m_pObject = nullptr;
            other.m_owned = 0;
        }
        return *this;
    }

    // Destroys an owned object; the holder is left holding null with the flag 1.
    ~TOwnership() override
    {
        DestroyOwned();
        m_pObject = nullptr;
        m_owned = 1;
    }

    // Destroys the held object if owned, then holds the new pointer with the new flag. Given the object it
    // already holds, it only takes the new flag.
    void Set(T* pointer, int owned)
    {
        if (pointer != m_pObject)
        {
            DestroyOwned();
        }
        m_pObject = pointer;
        m_owned = owned;
    }

    // Changes the flag alone, leaving the object untouched.
    void SetOwned(int owned) { m_owned = owned; }
    int GetOwned() const { return m_owned; }

    // The typed pointer, without a virtual call; ownership stays with the holder.
    T* Get() const { return m_pObject; }

    const void* GetPointer() const override { return m_pObject; }
    void* GetPointer() override { return const_cast<void*>(static_cast<const void*>(m_pObject)); }

private:
    void DestroyOwned()
    {
        if (m_owned == 1 && m_pObject)
        {
            delete m_pObject;
        }
    }

    T* m_pObject = nullptr;
    int m_owned = 0;
};

// A TOwnership whose copies clone the held object with its Clone operation: a copy always owns its clone
// (or holds null, owned flag 1, when the source holds nothing) and never shares the source's object.
template <class T> class TOwnershipWithClone : public TOwnership<T>
{
public:
    TOwnershipWithClone() = default;
    TOwnershipWithClone(T* pointer, int owned) : TOwnership<T>(pointer, owned) {}

    TOwnershipWithClone(const TOwnershipWithClone& other) : TOwnership<T>(CloneOf(other), 1) {}

    // The clone is made before the own object is destroyed, so assigning a holder to itself is safe.
    TOwnershipWithClone& operator=(const TOwnershipWithClone& other)
    {
        this->Set(CloneOf(other), 1);
        return *this;
    }

    ~TOwnershipWithClone() override = default;

private:
    static T* CloneOf(const TOwnershipWithClone& other)
    {
        return other.Get() ? other.Get()->Clone() : nullptr;
    }
};

} // namespace Orvik::Core
