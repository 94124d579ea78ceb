#pragma once

namespace Orvik::Containers
{

// Read access to the number of items of a sequence.
class IConstCount
{
public:
    virtual int GetCount() const = 0;
    virtual ~IConstCount() = default;
};

// An item count that can be set.
class ICount : public virtual IConstCount
{
public:
    virtual void SetCount(int count) = 0;
};

} // namespace Orvik::Containers
