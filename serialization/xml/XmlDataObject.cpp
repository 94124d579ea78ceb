#include "serialization/xml/XmlDataObject.h"

#include "serialization/encoding/Base64.h"
#include "serialization/xml/XmlItemName.h"
#include "serialization/xml/XmlTextChecks.h"

#include <tinyxml.h>

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Orvik::Serialization
{

namespace
{

const int kModeTyped = 1;
const int kModeAttributes = 2;

const char kNameAttribute[] = "name";
const int kFloatDigits = 11;
const int kDoubleDigits = 20;

std::string NameText(const char* name)
{
    return name != nullptr ? std::string(name) : std::string();
}

char* CopyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Number to text in the classic locale, general notation; values that are not finite as "nan", "inf" and
// "-inf", which ParseNumber reads back.
template <typename T> bool FormatNumber(const T& value, int precision, std::string& text)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        if (std::isnan(value))
        {
            text = "nan";
            return true;
        }
        if (std::isinf(value))
        {
            text = value < 0 ? "-inf" : "inf";
            return true;
        }
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(precision);
    out << value;
    if (out.fail())
        return false;
    text = out.str();
    return true;
}

// A float or double text that starts (after white space and an optional sign) with "nan" or "inf" in any
// case: the value it stands for.
template <typename T> bool ParseNonFinite(const char* text, T& value)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (strncasecmp(text, "nan", 3) == 0)
    {
        value = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    if (strncasecmp(text, "inf", 3) == 0)
    {
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    return false;
}

// Reads the longest number at the start of the text (after white space) in the classic locale; the
// value changes only when a number was read. A bool takes only the numbers 0 and 1; a float or a double
// also takes the texts FormatNumber writes for values that are not finite.
template <typename T> void ParseNumber(const char* text, T& value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        if (ParseNonFinite(text, value))
            return;
    }
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T parsed{};
    if (in >> parsed)
        value = parsed;
}

// The document loader's newline rule: CR LF and a lone CR become LF; the text ends at a zero byte.
std::string NormalizeNewLines(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i)
    {
        if (bytes[i] == '\r')
        {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
        else
        {
            text += bytes[i];
        }
    }
    return text;
}

bool ReadWholeFile(const char* path, std::string& bytes)
{
    std::FILE* file = std::fopen(path, "rbe");
    if (file == nullptr)
        return false;
    struct stat status;
    bool ok = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// The item name an element or attribute name stands for; false for an escaped name that does not decode
// (the item is unreadable).
bool ItemNameOf(const std::string& xmlName, std::string& itemName)
{
    if (xmlName.compare(0, 2, "_.") != 0)
    {
        itemName = xmlName;
        return true;
    }
    return DecodeXmlItemName(xmlName.c_str(), itemName);
}

TiXmlAttribute* FindAttribute(TiXmlElement* element, const char* name)
{
    const std::string wanted = NameText(name);
    std::string itemName;
    for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        if (ItemNameOf(attribute->NameTStr(), itemName) && itemName == wanted)
            return attribute;
    }
    return nullptr;
}

TiXmlElement* NewRootDocumentContent(TiXmlDocument& document, const char* rootName)
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    document.LinkEndChild(new TiXmlElement(NameText(rootName)));
    return document.FirstChildElement();
}

} // namespace

// The current element's child elements by the item name each stands for, in document order (a name may be
// given twice; the first one is the item), and how many child elements there are.
struct CXmlBaseDataObject::CChildIndex
{
    std::unordered_map<std::string, std::deque<TiXmlElement*>> children;
    int elementCount = 0;
};

CXmlBaseDataObject::CXmlBaseDataObject(TiXmlElement* element, int mode) : m_element(element), m_mode(mode) {}

CXmlBaseDataObject::~CXmlBaseDataObject() = default;

void CXmlBaseDataObject::SetElement(TiXmlElement* element)
{
    m_element = element;
    m_index.reset();
}

CXmlBaseDataObject::CChildIndex& CXmlBaseDataObject::Index() const
{
    if (m_index)
        return *m_index;
    m_index = std::make_unique<CChildIndex>();
    std::string itemName;
    for (TiXmlElement* child = m_element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        ++m_index->elementCount;
        ++m_childrenVisited;
        if (m_mode == kModeTyped)
        {
            if (const char* childName = child->Attribute(kNameAttribute))
                m_index->children[childName].push_back(child);
        }
        else if (ItemNameOf(child->ValueStr(), itemName))
        {
            m_index->children[itemName].push_back(child);
        }
    }
    return *m_index;
}

TiXmlElement* CXmlBaseDataObject::FindChild(const char* name) const
{
    if (m_element == nullptr)
        return nullptr;
    const auto& children = Index().children;
    const auto found = children.find(NameText(name));
    return found != children.end() ? found->second.front() : nullptr;
}

// Appends the new child element of the item to the current element and to the index.
void CXmlBaseDataObject::LinkChild(const char* name, TiXmlElement* child)
{
    CChildIndex& index = Index();
    m_element->LinkEndChild(child);
    index.children[NameText(name)].push_back(child);
    ++index.elementCount;
}

int CXmlBaseDataObject::CountItems() const
{
    if (m_element == nullptr)
        return 0;
    int count = Index().elementCount;
    if (m_mode == kModeAttributes)
    {
        for (const TiXmlAttribute* attribute = m_element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
            ++count;
    }
    return count;
}

// The value's text: the attribute in mode 2, otherwise the text of the item's element, which it has
// only when that element's first child is a text node.
const char* CXmlBaseDataObject::ValueText(const char* name) const
{
    if (m_element == nullptr)
        return nullptr;
    if (m_mode == kModeAttributes)
    {
        const TiXmlAttribute* attribute = FindAttribute(m_element, name);
        return attribute != nullptr ? attribute->Value() : nullptr;
    }
    const TiXmlElement* child = FindChild(name);
    return child != nullptr ? child->GetText() : nullptr;
}

bool CXmlBaseDataObject::HasItem(const char* name) const
{
    if (m_element == nullptr)
        return false;
    if (m_mode == kModeAttributes && FindAttribute(m_element, name) != nullptr)
        return true;
    return FindChild(name) != nullptr;
}

bool CXmlBaseDataObject::ReadBool(const char* name, bool& value) const
{
    const char* text = ValueText(name);
    if (text == nullptr)
        return false;
    ParseNumber(text, value);
    return true;
}

bool CXmlBaseDataObject::ReadInt(const char* name, int& value) const
{
    const char* text = ValueText(name);
    if (text == nullptr)
        return false;
    ParseNumber(text, value);
    return true;
}

bool CXmlBaseDataObject::ReadFloat(const char* name, float& value) const
{
    const char* text = ValueText(name);
    if (text == nullptr)
        return false;
    ParseNumber(text, value);
    return true;
}

bool CXmlBaseDataObject::ReadDouble(const char* name, double& value) const
{
    const char* text = ValueText(name);
    if (text == nullptr)
        return false;
    ParseNumber(text, value);
    return true;
}

bool CXmlBaseDataObject::ReadString(const char* name, char*& text) const
{
    if (!HasItem(name))
        return false;
    const char* value = ValueText(name);
    text = CopyText(value != nullptr ? value : "");
    return true;
}

bool CXmlBaseDataObject::ReadData(const char* name, unsigned char*& data, int& length) const
{
    if (!HasItem(name))
        return false;
    const char* value = ValueText(name);
    int decodedLength = 0;
    unsigned char* decoded = value != nullptr ? Base64Decode(value, decodedLength) : nullptr;
    data = decoded;
    length = decoded != nullptr ? decodedLength : 0;
    return true;
}

bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    TiXmlElement* child = FindChild(name);
    if (child == nullptr)
        return false;
    const CXmlBaseDataObject nested(child, m_mode);
    return object.DeSerialize(nested);
}

bool CXmlBaseDataObject::WriteValueText(const char* name, const char* text, const char* typedTag)
{
    if (m_element == nullptr)
        return false;
    RemoveItem(name);
    if (m_mode == kModeAttributes)
    {
        m_element->SetAttribute(EncodeXmlItemName(name), text);
        return true;
    }
    TiXmlElement* element = nullptr;
    if (m_mode == kModeTyped)
    {
        element = new TiXmlElement(typedTag);
        element->SetAttribute(kNameAttribute, NameText(name).c_str());
    }
    else
    {
        element = new TiXmlElement(EncodeXmlItemName(name));
    }
    element->LinkEndChild(new TiXmlText(text));
    LinkChild(name, element);
    return true;
}

bool CXmlBaseDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteValueText(name, value ? "1" : "0", "BOOL");
}

bool CXmlBaseDataObject::WriteInt(const char* name, const int& value)
{
    std::string text;
    return m_element != nullptr && FormatNumber(value, 0, text) &&
           WriteValueText(name, text.c_str(), "INTEGER");
}

bool CXmlBaseDataObject::WriteFloat(const char* name, const float& value)
{
    std::string text;
    return m_element != nullptr && FormatNumber(static_cast<double>(value), kFloatDigits, text) &&
           WriteValueText(name, text.c_str(), "FLOAT");
}

bool CXmlBaseDataObject::WriteDouble(const char* name, const double& value)
{
    std::string text;
    return m_element != nullptr && FormatNumber(value, kDoubleDigits, text) &&
           WriteValueText(name, text.c_str(), "DOUBLE");
}

bool CXmlBaseDataObject::WriteString(const char* name, const char* text)
{
    return WriteValueText(name, text != nullptr ? text : "", "STRING");
}

bool CXmlBaseDataObject::WriteData(const char* name, const unsigned char* data, int length)
{
    if (m_element == nullptr)
        return false;
    const std::unique_ptr<char[]> text(Base64Encode(data, length));
    return WriteValueText(name, text.get(), "DATA");
}

bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& object)
{
    if (m_element == nullptr)
        return false;
    RemoveItem(name);
    TiXmlElement* element = nullptr;
    if (m_mode == kModeTyped)
    {
        element = new TiXmlElement("OBJECT");
        element->SetAttribute(kNameAttribute, NameText(name).c_str());
    }
    else
    {
        element = new TiXmlElement(EncodeXmlItemName(name));
    }
    LinkChild(name, element);
    CXmlBaseDataObject nested(element, m_mode);
    return object.Serialize(nested);
}

bool CXmlBaseDataObject::RemoveItem(const char* name)
{
    if (m_element == nullptr)
        return false;
    if (m_mode == kModeAttributes)
    {
        if (const TiXmlAttribute* attribute = FindAttribute(m_element, name))
            m_element->RemoveAttribute(attribute->NameTStr());
    }
    if (TiXmlElement* child = FindChild(name))
    {
        auto& index = *m_index;
        const auto found = index.children.find(NameText(name));
        found->second.pop_front();
        if (found->second.empty())
            index.children.erase(found);
        --index.elementCount;
        m_element->RemoveChild(child);
    }
    return true;
}

void CXmlBaseDataObject::Clear()
{
    if (m_element == nullptr)
        return;
    m_element->Clear();
    m_index.reset();
    if (m_mode == kModeAttributes)
    {
        while (const TiXmlAttribute* attribute = m_element->FirstAttribute())
            m_element->RemoveAttribute(attribute->NameTStr());
    }
}

CXmlDocHolder::CXmlDocHolder() : m_document(std::make_unique<TiXmlDocument>())
{
    // Row and column tracking is never used; switching it off also keeps the parser out of its
    // position-stamping code.
    m_document->SetTabSize(0);
}

CXmlDocHolder::~CXmlDocHolder() = default;

CXmlDataObject::CXmlDataObject(const char* rootName, int mode) : CXmlBaseDataObject(nullptr, mode)
{
    SetElement(NewRootDocumentContent(*m_document, rootName));
}

CXmlDataObject::~CXmlDataObject() = default;

void CXmlDataObject::Reset()
{
    m_document->Clear();
    m_document->ClearError();
    SetElement(nullptr);
}

namespace
{

// Parses a padded text into an empty document. Texts nested too deeply for the recursive parser are
// refused before it sees them; a text is accepted only when the parser reports no error and a root
// element exists (its stream and file readers report success for truncated or mismatched text).
// A text that is not whole UTF-8 (8-bit text from another encoding) is read byte by byte, which keeps its
// bytes exactly; the parser would otherwise swallow the markup that follows a stray lead byte.
bool ParseInto(TiXmlDocument& document, const std::string& paddedText)
{
    const char* text = paddedText.c_str();
    TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING;
    if (!HasWholeUtf8Characters(text))
    {
        encoding = TIXML_ENCODING_LEGACY;
        if (std::strncmp(text, "\xef\xbb\xbf", 3) == 0)
            text += 3;
    }
    if (XmlNestingDepth(text, kMaxXmlNestingDepth, encoding == TIXML_ENCODING_LEGACY) > kMaxXmlNestingDepth)
        return false;
    // Texts keep their white space exactly as written. The switch is the library's process-wide
    // setting: it is made once, before the first parse, so that parsers on several threads only read it.
    static const bool whiteSpaceKept = (TiXmlBase::SetCondenseWhiteSpace(false), true);
    static_cast<void>(whiteSpaceKept);
    document.Parse(text, nullptr, encoding);
    return !document.Error() && document.FirstChildElement() != nullptr;
}

std::string Printed(const TiXmlDocument& document)
{
    std::ostringstream out;
    out << document;
    return out.str();
}

// Whether the document prints to text that loads to the same document. The parser accepts some markup
// (a malformed declaration, for one) that it then prints in a form it cannot read back, so such a document
// would be lost at the next save.
bool PrintsBack(const TiXmlDocument& document)
{
    const std::string printed = Printed(document);
    TiXmlDocument reloaded;
    reloaded.SetTabSize(0);
    return ParseInto(reloaded, PadXmlTextForParsing(printed)) && Printed(reloaded) == printed;
}

} // namespace

// A text is accepted only when it also prints back (PrintsBack).
bool CXmlDataObject::ParseDocument(const std::string& paddedText)
{
    if (!ParseInto(*m_document, paddedText) || !PrintsBack(*m_document))
    {
        Reset();
        return false;
    }
    SetElement(m_document->FirstChildElement());
    return true;
}

const char* CXmlBaseDataObject::GetElementName() const
{
    return m_element != nullptr ? m_element->Value() : "";
}

bool CXmlDataObject::LoadFile(const char* path)
{
    Reset();
    std::string bytes;
    if (path == nullptr || !ReadWholeFile(path, bytes))
        return false;
    return ParseDocument(PadXmlTextForParsing(NormalizeNewLines(bytes)));
}

bool CXmlDataObject::SaveFile(const char* path) const
{
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "we");
    if (file == nullptr)
        return false;
    const bool written = m_document->SaveFile(file);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool CXmlDataObject::Parse(const char* text, int length)
{
    Reset();
    if (text == nullptr || length <= 0)
        return false;
    return ParseDocument(PadXmlTextForParsing(std::string(text, static_cast<std::size_t>(length))));
}

bool CXmlDataObject::GetText(char*& text) const
{
    std::ostringstream out;
    out << *m_document;
    if (out.fail())
        return false;
    const std::string printed = out.str();
    text = new char[printed.size() + 1];
    std::memcpy(text, printed.c_str(), printed.size() + 1);
    return true;
}

void CXmlDataObject::AddRootElement(const char* name)
{
    NewRootDocumentContent(*m_document, name);
    SetElement(m_document->FirstChildElement());
}

} // namespace Orvik::Serialization
