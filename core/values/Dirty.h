#pragma once

namespace Orvik::Core
{

// A flag that records unsaved changes.
class IDirty
{
public:
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual ~IDirty() = default;
};

// A dirty flag without an event; clean when constructed, and copied with its state.
class CDirty : public virtual IDirty
{
public:
    bool IsDirty() const override { return m_dirty; }
    void ClearDirty() override { m_dirty = false; }
    virtual void SetDirty() { m_dirty = true; }

private:
    bool m_dirty = false;
};

} // namespace Orvik::Core
