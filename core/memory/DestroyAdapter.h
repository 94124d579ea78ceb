#pragma once

#include "core/memory/Destroy.h"

namespace Orvik::CoreUtilities
{

// Makes any object with a virtual destructor destroyable through IDestroy: the adapter always owns the object
// and destroys it with itself. Used to hand objects of any class to a list of things to destroy later.
template <class T> class TDestroyAdapter : public virtual Orvik::Core::IDestroy
{
public:
    explicit TDestroyAdapter(T* pointer) : m_pObject(pointer) {}

    TDestroyAdapter(const TDestroyAdapter&) = delete;
    TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;

    ~TDestroyAdapter() override { delete m_pObject; }

private:
    T* m_pObject;
};

} // namespace Orvik::CoreUtilities
