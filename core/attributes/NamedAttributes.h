#pragma once

#include "core/iterators/Iterator.h"
#include "core/iterators/StdIterator.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"

#include <unordered_map>

namespace Orvik::Containers
{

// Read access to a set of text attributes keyed by name. Names and values compare byte for byte.
class IConstNamedAttributes
{
public:
    // The value's text, valid until the value changes or is removed; null when the name is absent.
    virtual const char* GetValue(const char* name) const = 0;
    // New iterators over the names and over the values, which the caller deletes. Both walk in the same
    // order, so the n-th name belongs to the n-th value.
    virtual TIConstValueIterator<const char*>* GetNamesIterator() const = 0;
    virtual TIConstValueIterator<const char*>* GetValuesIterator() const = 0;
    virtual ~IConstNamedAttributes() = default;
};

// A set of text attributes that can be changed.
class INamedAttributes : public virtual IConstNamedAttributes
{
public:
    // Stores copies of the name and the value; a null value stores the empty text. An existing name keeps its
    // place and only has its value replaced, so running iterators stay valid.
    virtual void SetValue(const char* name, const char* value) = 0;
    // Removes the attribute; nothing happens when the name is absent.
    virtual void RemoveValue(const char* name) = 0;
    virtual void Clear() = 0;
};

// Attributes in a hash map from an owned copy of the name to the value; a name occurs at most once. The
// iteration order is the map's own. Used by one thread at a time; a null name counts as the empty one.
class CNamedAttributes : public virtual INamedAttributes
{
public:
    using CMap = std::unordered_map<const char*, Orvik::Core::CCharString, CoreUtilities::CCharHash,
                                    CoreUtilities::CCharEquals>;

    // Access policy of the names iterator: the key of the entry.
    class CFirstAdapt
    {
    public:
        static const char* GetValue(const CMap::const_iterator& position) { return position->first; }
    };

    // Access policy of the values iterator: the text of the entry's value.
    class CSecondAdapt
    {
    public:
        static const char* GetValue(const CMap::const_iterator& position)
        {
            return position->second.GetText();
        }
    };

    CNamedAttributes() = default;
    CNamedAttributes(const CNamedAttributes& other);
    explicit CNamedAttributes(const IConstNamedAttributes& other);
    CNamedAttributes& operator=(const CNamedAttributes&) = delete;
    ~CNamedAttributes() override;

    const char* GetValue(const char* name) const override;
    TIConstValueIterator<const char*>* GetNamesIterator() const override;
    TIConstValueIterator<const char*>* GetValuesIterator() const override;

    void SetValue(const char* name, const char* value) override;
    void RemoveValue(const char* name) override;
    void Clear() override;

    // Sets every name/value pair of the other set here, walking its two iterators in step.
    void CopyFrom(const IConstNamedAttributes& other);

private:
    CMap m_map;
};

} // namespace Orvik::Containers
