#pragma once

// Test items for the collections and views: a read-only and a writable interface, an item class that counts
// its constructions and destructions, and a clonable function-like object that counts its live instances.

namespace ContainersTest
{

struct Counters
{
    int constructed = 0;
    int destroyed = 0;
    int Live() const { return constructed - destroyed; }
};

inline Counters& ItemCounters()
{
    static Counters counters;
    return counters;
}

class IConstItem
{
public:
    virtual int GetId() const = 0;
    virtual ~IConstItem() = default;
};

class IItem : public virtual IConstItem
{
public:
    virtual void SetId(int id) = 0;
};

// Default-constructed items carry the id -1, so an item that nobody wrote is visible.
class CItem : public virtual IItem
{
public:
    CItem() { ++ItemCounters().constructed; }
    explicit CItem(int id) : m_id(id) { ++ItemCounters().constructed; }
    explicit CItem(const IItem& source) : m_id(source.GetId()) { ++ItemCounters().constructed; }
    CItem(const CItem& other) : IConstItem(), IItem(), m_id(other.m_id) { ++ItemCounters().constructed; }
    CItem& operator=(const CItem& other)
    {
        m_id = other.m_id;
        return *this;
    }
    ~CItem() override { ++ItemCounters().destroyed; }

    int GetId() const override { return m_id; }
    void SetId(int id) override { m_id = id; }

private:
    int m_id = -1;
};

inline Counters& FunctionCounters()
{
    static Counters counters;
    return counters;
}

// A clonable object standing in for the math functions.
class IScaling
{
public:
    virtual float Evaluate(float x) const = 0;
    virtual IScaling* Clone() const = 0;
    virtual ~IScaling() = default;
};

class CScaling : public IScaling
{
public:
    explicit CScaling(float factor) : m_factor(factor) { ++FunctionCounters().constructed; }
    CScaling(const CScaling& other) : IScaling(), m_factor(other.m_factor)
    {
        ++FunctionCounters().constructed;
    }
    CScaling& operator=(const CScaling&) = delete;
    ~CScaling() override { ++FunctionCounters().destroyed; }

    float Evaluate(float x) const override { return m_factor * x; }
    IScaling* Clone() const override { return new CScaling(*this); }

private:
    float m_factor;
};

} // namespace ContainersTest
