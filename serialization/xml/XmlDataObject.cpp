#include "serialization/xml/XmlDataObject.h"

#include "serialization/encoding/Base64.h"
#include "serialization/xml/XmlItemName.h"
#include "serialization/xml/XmlTextChecks.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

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

// Number to text in the classic locale, general notation.
template <typename T> bool FormatNumber(const T& value, int precision, std::string& text)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(precision);
    out << value;
    if (out.fail())
        return false;
    text = out.str();
    return true;
}

// Reads the longest number at the start of the text (after white space) in the classic locale; the
// value changes only when a number was read. A bool takes only the numbers 0 and 1.
template <typename T> void ParseNumber(const char* text, T& value)
{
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
    std::FILE* file = std::fopen(path, "rb");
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

// Whether an element or attribute name stands for the item name. Names are mostly stored as written, so
// the stored form of the wanted name is compared first; only escaped names need decoding.
bool NamesItem(const std::string& xmlName, const std::string& storedName, const std::string& wanted)
{
    if (xmlName == storedName)
        return true;
    if (xmlName.compare(0, 2, "_.") != 0)
        return xmlName == wanted;
    std::string itemName;
    return DecodeXmlItemName(xmlName.c_str(), itemName) && itemName == wanted;
}

TiXmlAttribute* FindAttribute(TiXmlElement* element, const char* name)
{
    const std::string wanted = NameText(name);
    const std::string stored = EncodeXmlItemName(name);
    for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        if (NamesItem(attribute->NameTStr(), stored, wanted))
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

CXmlBaseDataObject::CXmlBaseDataObject(TiXmlElement* element, int mode) : m_element(element), m_mode(mode) {}

CXmlBaseDataObject::~CXmlBaseDataObject() = default;

TiXmlElement* CXmlBaseDataObject::FindChild(const char* name) const
{
    if (m_element == nullptr)
        return nullptr;
    const std::string wanted = NameText(name);
    const std::string stored = m_mode == kModeTyped ? std::string() : EncodeXmlItemName(name);
    for (TiXmlElement* child = m_element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (m_mode == kModeTyped)
        {
            const char* childName = child->Attribute(kNameAttribute);
            if (childName != nullptr && wanted == childName)
                return child;
        }
        else if (NamesItem(child->ValueStr(), stored, wanted))
        {
            return child;
        }
    }
    return nullptr;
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
    m_element->LinkEndChild(element);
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
    m_element->LinkEndChild(element);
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
        m_element->RemoveChild(child);
    return true;
}

void CXmlBaseDataObject::Clear()
{
    if (m_element == nullptr)
        return;
    m_element->Clear();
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
    m_element = NewRootDocumentContent(*m_document, rootName);
}

CXmlDataObject::~CXmlDataObject() = default;

void CXmlDataObject::Reset()
{
    m_document->Clear();
    m_document->ClearError();
    m_element = nullptr;
}

// Parses a padded text into the emptied document. Texts nested too deeply for the recursive parser are
// refused before it sees them; a text is accepted only when the parser reports no error and a root
// element exists (its stream and file readers report success for truncated or mismatched text).
// A text that is not whole UTF-8 (8-bit text from another encoding) is read byte by byte, which keeps its
// bytes exactly; the parser would otherwise swallow the markup that follows a stray lead byte.
bool CXmlDataObject::ParseDocument(const std::string& paddedText)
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
    m_document->Parse(text, nullptr, encoding);
    if (m_document->Error() || m_document->FirstChildElement() == nullptr)
    {
        Reset();
        return false;
    }
    m_element = m_document->FirstChildElement();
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
    std::FILE* file = std::fopen(path, "w");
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
    m_element = m_document->FirstChildElement();
}

} // namespace Orvik::Serialization
