#pragma once

namespace Orvik::Containers
{

// A walk over the objects of a container, read-only. A new iterator stands on no item (done); call First
// before reading. Components hand iterators out as new objects that the caller destroys through this
// interface. The container must outlive the iterator and must not change during the walk.
template <class T> class TIConstIterator
{
public:
    // True when the iterator stands on no item: not started, reset, or past the end.
    virtual bool IsDone() const = 0;
    // Leaves the iterator standing on no item.
    virtual void Reset() = 0;
    virtual void First() = 0;
    // Moves to the following item; done after the last one, and stays done when already done.
    virtual void Next() = 0;
    // The current item; only valid while IsDone is false.
    virtual const T& GetCurrent() const = 0;
    virtual ~TIConstIterator() = default;
};

// A walk that also hands out the current item as writable.
template <class T> class TIIterator : public virtual TIConstIterator<T>
{
public:
    // The current item, writable; only valid while IsDone is false.
    virtual T& GetCurrentRef() const = 0;
};

// A read-only walk in both directions.
template <class T> class TIConst2WaysIterator : public virtual TIConstIterator<T>
{
public:
    virtual void Last() = 0;
    // Moves to the preceding item. From the first item the iterator becomes done; from the done state it
    // moves to the last item.
    virtual void Previous() = 0;
};

// A writable walk in both directions.
template <class T>
class TI2WaysIterator : public virtual TIIterator<T>, public virtual TIConst2WaysIterator<T>
{
};

// A walk that yields values (such as names) rather than references to objects; same states as
// TIConstIterator.
template <class T> class TIConstValueIterator
{
public:
    virtual bool IsDone() const = 0;
    virtual void Reset() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    // The current value; only valid while IsDone is false.
    virtual T GetCurrent() const = 0;
    virtual ~TIConstValueIterator() = default;
};

} // namespace Orvik::Containers
