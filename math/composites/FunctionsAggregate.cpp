/*
 * Implements the slot aggregate for IFunction. SetFunction, SetCount, DeSerialize and the
 * destructor all consult the single m_owned flag before deleting, and DestroyOwned does the bulk
 * deletion. New slots start null.
 */
#include "math/composites/FunctionsAggregate.h"

#include "math/composites/TypedMember.h"
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/typed/RuntimeDeSerializer.h"
#include "serialization/typed/TypeSerializer.h"

#include <cassert>

namespace Orvik::Math
{

template <class T>
TNFunctionsAggregate<T>::TNFunctionsAggregate(int count, bool owned) : m_owned(owned ? 1 : 0)
{
    SetCount(count);
}

template <class T>
TNFunctionsAggregate<T>::TNFunctionsAggregate(const TNFunctionsAggregate& source) : m_owned(1)
{
    SetCount(source.GetCount());
    for (int i = 0; i < source.GetCount(); ++i)
    {
        const T* function = source.m_functions[i];
        m_functions[i] = function ? function->Clone() : nullptr;
    }
}

template <class T> bool TNFunctionsAggregate<T>::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int count = GetCount();
    Core::TDynamicVector<Serialization::CTypeSerializer, Core::CStepGrowthStrategy,
                         Core::TEqualOperatorCopier>
        items(count);
    for (int i = 0; i < count; ++i)
        items[i] = Serialization::CTypeSerializer(m_functions[i]);
    const Serialization::TVectorSerializer list(items, "item");
    return stream.WriteObject("functions", list);
}

template <class T> bool TNFunctionsAggregate<T>::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Old slots are destroyed under the previous flag before m_owned becomes 1; setting the flag
    // first would delete functions the aggregate never owned.
    DestroyOwned(0);
    m_functions.SetSize(0, true);
    m_owned = 1;

    Core::TDynamicVector<Serialization::TRuntimeDeSerializer<T>, Core::CStepGrowthStrategy,
                         Core::TEqualOperatorCopier>
        items;
    Serialization::TDynamicVectorDeSerializer list(items, "item");
    const bool read = stream.ReadObject("functions", list);
    if (!read)
    {
        // Deletes the objects the partial read produced; the aggregate is left with zero slots.
        for (int i = 0; i < items.GetSize(); ++i)
            delete items[i].GetObject();
        return false;
    }
    // From zero slots, SetCount creates exactly items.GetSize() empty slots, which the loop then
    // fills.
    SetCount(items.GetSize());
    for (int i = 0; i < items.GetSize(); ++i)
        m_functions[i] = items[i].GetObject();
    return true;
}

template <class T> void TNFunctionsAggregate<T>::SetCount(int count)
{
    const int oldCount = GetCount();
    // A negative count is treated as 0. Example: from 3 slots, SetCount(1) destroys the owned
    // functions in slots 1 and 2 and shrinks to one slot; SetCount(3) then adds two empty slots.
    if (count < 0)
        count = 0;
    if (count == oldCount)
        return;
    DestroyOwned(count);
    m_functions.SetSize(count, true);
    // Slots past the old end may hold stale pointers left in the reserve: they start empty.
    for (int i = oldCount; i < count; ++i)
        m_functions[i] = nullptr;
}

template <class T> void TNFunctionsAggregate<T>::SetFunction(int index, const T* function)
{
    assert(index >= 0 && index < GetCount() && "slot index out of range");
    if (index < 0 || index >= GetCount())
        return;
    const T* previous = m_functions[index];
    // Skipping the delete when the same pointer is put back keeps the aggregate from destroying
    // the function it is about to store.
    if (previous != function && m_owned == 1)
        delete previous;
    m_functions[index] = function;
}

template <class T> void TNFunctionsAggregate<T>::DestroyOwned(int first)
{
    for (int i = first; i < GetCount(); ++i)
    {
        if (m_owned == 1)
            delete m_functions[i];
        // Slots are nulled even when not owned, so a cut-off slot never keeps a stale pointer.
        m_functions[i] = nullptr;
    }
}

template class TNFunctionsAggregate<IFunction>;

} // namespace Orvik::Math
