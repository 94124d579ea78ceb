#pragma once

#include <type_traits>
#include <utility>

namespace Orvik::Core
{

// Holds one T by value. A class derives from the holder first, so that the held object is constructed before
// the class's other bases (which may be given references into it) and destroyed after them. The tag N makes
// holders of the same T distinct types. Not copyable: sibling bases would keep referring to the source.
template <class T, int N = 0> class THolder
{
public:
    template <class... Args>
    requires std::is_constructible_v<T, Args&&...>
    explicit THolder(Args&&... arguments) : m_held(std::forward<Args>(arguments)...) {}

    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

    virtual ~THolder() = default;

protected:
    T m_held;
};

// Same as THolder; used where the deriving class binds references of its other bases to the held object.
template <class T, int N = 0> class TRefHolder
{
public:
    template <class... Args>
    requires std::is_constructible_v<T, Args&&...>
    explicit TRefHolder(Args&&... arguments) : m_held(std::forward<Args>(arguments)...) {}

    TRefHolder(const TRefHolder&) = delete;
    TRefHolder& operator=(const TRefHolder&) = delete;

    virtual ~TRefHolder() = default;

protected:
    T m_held;
};

} // namespace Orvik::Core
