#pragma once

#include "core/containers/Count.h"
#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "math/functions/Function.h"
#include "serialization/streams/DataStream.h"

#include <cstdint>

namespace Orvik::Math
{

// A resizable row of function slots, each empty or holding a function, with one owned flag for all of them:
// when set, a function is destroyed as it leaves the aggregate (slot replaced, slots cut off, new data read,
// aggregate destroyed). Stored as the object "functions", a list of typed objects under the item name "item"
// in which an empty slot is a null object. Slot changes are not synchronised with evaluation.
template <class T> class TNFunctionsAggregate : public virtual T, public virtual Containers::ICount
{
public:
    using Slots = Core::TDynamicVector<const T*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // count empty slots.
    TNFunctionsAggregate(int count, bool owned);
    // As many slots as the source, each a clone of the source's function or empty; always owned.
    TNFunctionsAggregate(const TNFunctionsAggregate& source);
    TNFunctionsAggregate& operator=(const TNFunctionsAggregate&) = delete;

    // Writes the object "functions"; true when every write succeeded.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~TNFunctionsAggregate() override { DestroyOwned(0); }
    // Replaces every slot by the list read from "functions" and becomes owning. When any item cannot be read
    // the functions already read are destroyed, no slot is left, and the result is false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    int GetCount() const override { return m_functions.GetSize(); }
    // Cuts off the slots from count on (destroying their functions when owned) or adds empty slots at the
    // end.
    void SetCount(int count) override;

    // Puts a function into the slot at index, destroying the previous one when owned; an index outside the
    // slots changes nothing (the function is then not taken, even by an owning aggregate).
    void SetFunction(int index, const T* function);
    void SetOwned(bool owned) { m_owned = owned ? 1 : 0; }

    // A new object of the same concrete class, every function cloned, owned.
    virtual TNFunctionsAggregate* Duplicate() const = 0;

protected:
    Slots m_functions;
    int32_t m_owned;

private:
    // Destroys the owned functions of the slots from first on and empties those slots.
    void DestroyOwned(int first);
};

// The only kind of slot in use; its members are compiled once, in the library.
extern template class TNFunctionsAggregate<IFunction>;

} // namespace Orvik::Math
