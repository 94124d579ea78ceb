#pragma once

#include "serialization/streams/DataStream.h"

#include <cstdint>
#include <memory>

class TiXmlDocument;
class TiXmlElement;

namespace Orvik::Serialization
{

// The data stream over one element of an XML document (the current element, not owned). The format mode
// says where items go:
//   0: a child element named after the item, holding the value's text; an object item's items are the
//      children of its element (every stream of the system uses this mode);
//   1: a child element "BOOL", "INTEGER", "FLOAT", "DOUBLE", "STRING", "DATA" or "OBJECT" whose
//      attribute "name" holds the item name;
//   2: an attribute of the current element named after the item; objects as in mode 0.
// Numbers are written and read in the classic locale, whatever the process locale; data items are
// Base64 text. An item reads as whatever kind is asked (an int written as 3 reads as the float 3), and
// a number or bool read whose text holds no number returns true with the value left as it was. Names
// that are not valid XML names are stored in an escaped form and read back exactly. Without a current
// element every read and write returns false.
// Items are found through an index of the current element's children, built on the first lookup and kept up
// to date by this object's writes, so reading or writing N items costs time in proportion to N. The element
// must not be changed behind the object's back while it lives (nested objects only change their own).
class CXmlBaseDataObject : public virtual IReadWriteDataStream
{
public:
    CXmlBaseDataObject(TiXmlElement* element, int mode);
    ~CXmlBaseDataObject() override;

    CXmlBaseDataObject(const CXmlBaseDataObject&) = delete;
    CXmlBaseDataObject& operator=(const CXmlBaseDataObject&) = delete;

    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    // A new copy of the value's text, or a new empty text when the item has none.
    bool ReadString(const char* name, char*& text) const override;
    // True whenever the item exists; text that is missing or not Base64 gives null and 0.
    bool ReadData(const char* name, unsigned char*& data, int& length) const override;
    // Reads the object from the item's element, in every mode found as a child element.
    bool ReadObject(const char* name, IDeSerialize& object) const override;

    virtual bool HasItem(const char* name) const;
    // Child elements, plus attributes in mode 2.
    int CountItems() const override;
    // The child elements looked at so far to find items: each once, while the index is built.
    int64_t GetChildrenVisited() const { return m_childrenVisited; }

    // Writes remove the item first; a new element always goes to the end of the current element.
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    // A null text is written as the empty text.
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const unsigned char* data, int length) override;
    // Returns the object's Serialize result; its element stays even when that result is false.
    bool WriteObject(const char* name, const ISerialize& object) override;

    // Removes the item's attribute (mode 2) and its first matching child element; true also when
    // there was none, false only without a current element.
    virtual bool RemoveItem(const char* name);
    // Removes every child of the current element and, in mode 2, every attribute of it.
    virtual void Clear();
    // The name of the current element (the root for a document); empty without one.
    const char* GetElementName() const;

protected:
    // Makes element current (or none) and drops the index of the previous one.
    void SetElement(TiXmlElement* element);

    TiXmlElement* m_element;
    int m_mode;

private:
    struct CChildIndex;

    CChildIndex& Index() const;
    TiXmlElement* FindChild(const char* name) const;
    void LinkChild(const char* name, TiXmlElement* child);
    const char* ValueText(const char* name) const;
    bool WriteValueText(const char* name, const char* text, const char* typedTag);

    mutable std::unique_ptr<CChildIndex> m_index;
    mutable int64_t m_childrenVisited = 0;
};

// Owns the document of an XML data object; a base of its own so that the document exists before the
// stream part refers to it.
class CXmlDocHolder
{
protected:
    CXmlDocHolder();
    ~CXmlDocHolder();

    CXmlDocHolder(const CXmlDocHolder&) = delete;
    CXmlDocHolder& operator=(const CXmlDocHolder&) = delete;

    std::unique_ptr<TiXmlDocument> m_document;
};

// An XML document as a data stream over its root element, with file and text input and output.
// A new document holds the declaration (version "1.0", encoding "utf-8") and an empty root element.
// Text and files are accepted only when the parser reports no error, finds a root element and the document
// prints back to text that loads to the same document (what loads can be saved); then any root name is
// accepted. Numbers that are not finite are written "nan", "inf" and "-inf" and read back. Texts nested
// deeper than the parser can safely follow are refused, and text that is not UTF-8 keeps its bytes. After a
// failed load or parse the document is empty and the object has no current element until AddRootElement,
// LoadFile or Parse provides one.
class CXmlDataObject : public CXmlDocHolder, public CXmlBaseDataObject
{
public:
    CXmlDataObject(const char* rootName, int mode);
    ~CXmlDataObject() override;

    bool LoadFile(const char* path);
    // False when the file cannot be opened or written completely.
    bool SaveFile(const char* path) const;
    // Reads the document from the first length bytes of the text.
    bool Parse(const char* text, int length);
    // The whole document printed compactly (no indentation, no line breaks), as a new zero-terminated
    // array that the caller frees with delete[].
    bool GetText(char*& text) const;
    // Appends a declaration and a root element of that name, then makes the document's first element
    // current; after a failed load this starts a new document.
    void AddRootElement(const char* name);

private:
    void Reset();
    bool ParseDocument(const std::string& paddedText);
};

} // namespace Orvik::Serialization
