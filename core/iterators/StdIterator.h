#pragma once

#include "core/iterators/Iterator.h"
#include "core/strings/CharString.h"

#include <type_traits>

namespace Orvik::Containers
{

// Iterators over standard containers (hash maps, lists). Each holds a pointer to the container, which it
// does not own, and a position in it; the container's end position stands for the done state. What the
// iterator yields comes from a stateless policy applied to the current position:
// - a Converter gives a reference to the item: static R Convert(const Position&), R being T& or const T&;
// - an Access gives a value: static T GetValue(const Position&).
// No operation allocates.

// The forward walk that every iterator below shares: Interface is the iterator interface it implements,
// Container is the container type as seen (const or not), Position the matching position type.
template <class Interface, class Container, class Position> class TStdWalk : public virtual Interface
{
public:
    explicit TStdWalk(Container* container) : m_pContainer(container), m_position(container->end()) {}

    bool IsDone() const override { return m_position == m_pContainer->end(); }
    void Reset() override { m_position = m_pContainer->end(); }
    void First() override { m_position = m_pContainer->begin(); }
    void Next() override
    {
        if (!IsDone())
        {
            ++m_position;
        }
    }

protected:
    Container* m_pContainer;
    Position m_position;
};

// Read-only walk in the container's own order.
template <class T, class Container, class Converter>
class TStdConstIterator
    : public TStdWalk<TIConstIterator<T>, const Container, typename Container::const_iterator>
{
public:
    explicit TStdConstIterator(const Container* container)
        : TStdWalk<TIConstIterator<T>, const Container, typename Container::const_iterator>(container)
    {
    }

    const T& GetCurrent() const override { return Converter::Convert(this->m_position); }
};

// Writable walk in the container's own order.
template <class T, class Container, class Converter>
class TStdIterator : public TStdWalk<TIIterator<T>, Container, typename Container::iterator>
{
public:
    explicit TStdIterator(Container* container)
        : TStdWalk<TIIterator<T>, Container, typename Container::iterator>(container)
    {
    }

    const T& GetCurrent() const override { return Converter::Convert(this->m_position); }
    T& GetCurrentRef() const override { return Converter::Convert(this->m_position); }
};

// Writable walk in both directions over a doubly linked list.
template <class T, class Container, class Converter>
class TStd2WaysIterator : public TStdIterator<T, Container, Converter>, public virtual TI2WaysIterator<T>
{
    using Base = TStdIterator<T, Container, Converter>;

public:
    explicit TStd2WaysIterator(Container* container) : Base(container) {}

    void Last() override
    {
        this->m_position = this->m_pContainer->end();
        if (!this->m_pContainer->empty())
        {
            --this->m_position;
        }
    }

    void Previous() override
    {
        if (this->m_position == this->m_pContainer->begin())
        {
            this->m_position = this->m_pContainer->end();
        }
        else
        {
            --this->m_position;
        }
    }
};

// Walk that yields values read from the positions of the container, in its own order.
template <class T, class Container, class Access>
class TStdConstValueIterator
    : public TStdWalk<TIConstValueIterator<T>, const Container, typename Container::const_iterator>
{
public:
    explicit TStdConstValueIterator(const Container* container)
        : TStdWalk<TIConstValueIterator<T>, const Container, typename Container::const_iterator>(container)
    {
    }

    T GetCurrent() const override { return Access::GetValue(this->m_position); }
};

// Access to the key of a map entry as a text; a CCharString key gives its text, a text key is given as is.
template <class T = const char*> class TStdPairFirstValueAccess
{
public:
    template <class Position> static T GetValue(const Position& position) { return TextOf(position->first); }

private:
    static const char* TextOf(const Orvik::Core::CCharString& key) { return key.GetText(); }
    static const char* TextOf(const char* key) { return key; }
};

// Converter that sees each element of the container as a T (the element's own type or one of its bases),
// keeping the constness of the position.
template <class T> class TPointerToRefConverter
{
public:
    template <class Position> static auto& Convert(const Position& position)
    {
        using Element = std::remove_reference_t<decltype(*position)>;
        using Result = std::conditional_t<std::is_const_v<Element>, const T, T>;
        return static_cast<Result&>(*position);
    }
};

} // namespace Orvik::Containers
