#include "serialization/xml/XmlTextChecks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace Orvik::Serialization
{

namespace
{

// The parser steps at most 3 bytes past a multi-byte lead and then at most 3 more past an end marker.
const std::size_t kPaddingBytes = 8;

// Byte count of the character a lead byte starts, as the parser counts in UTF-8 mode.
int Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 1;
}

enum class ENode
{
    None,
    Declaration,
    Comment,
    CData,
    Unknown,
    Element
};

// Walks a text the way TinyXML 2.6's parser does, with white-space condensing off, keeping only
// positions and the nesting depth. Every step below reproduces one step of the parser, including its
// leniencies (entities and multi-byte characters may swallow markup, unquoted attribute values, text
// after the root element), so that both stand on the same byte at all times. Where the parser would
// stop on an error the scan may go on: that can only raise the depth it reports. The one input that
// changes the parser's tokenizing is the encoding the first declaration selects; the caller runs the
// scan for both outcomes.
class CNestingScanner
{
public:
    // With byteWise the parser is told to read every byte by itself, and neither a byte-order mark nor a
    // declaration changes that.
    CNestingScanner(bool declarationSelectsUtf8, bool byteWise, int stopAbove)
        : m_declarationSelectsUtf8(declarationSelectsUtf8), m_byteWise(byteWise), m_stopAbove(stopAbove)
    {
    }

    int Run(const char* p)
    {
        if (p == nullptr || *p == '\0')
            return 0;
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        bool encodingKnown = m_byteWise;
        if (!encodingKnown && u[0] == 0xef && u[1] == 0xbb && u[2] == 0xbf)
        {
            m_utf8 = true;
            encodingKnown = true;
        }
        p = SkipWhiteSpace(p);
        while (p != nullptr && *p != '\0')
        {
            const ENode node = Identify(p);
            if (node == ENode::None)
                break;
            p = node == ENode::Element ? ElementTree(p) : Leaf(node, p);
            if (!encodingKnown && node == ENode::Declaration)
            {
                m_utf8 = m_declarationSelectsUtf8;
                encodingKnown = true;
            }
            if (m_maxDepth > m_stopAbove)
                break;
            p = SkipWhiteSpace(p);
        }
        return m_maxDepth;
    }

private:
    static bool IsWhiteSpace(char c)
    {
        return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
    }

    static bool IsAlpha(unsigned char c) { return c < 127 ? std::isalpha(c) != 0 : true; }

    static bool IsAlphaNum(unsigned char c) { return c < 127 ? std::isalnum(c) != 0 : true; }

    static bool IsHexDigit(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    // The parser folds case with the C library on the plain (possibly negative) char value; glibc
    // defines the result for every signed char, and the comparison must fold exactly as it does.
    int ToLower(int c) const
    {
        if (m_utf8 && c >= 128)
            return c;
        return std::tolower(c);
    }

    const char* SkipWhiteSpace(const char* p) const
    {
        if (p == nullptr || *p == '\0')
            return nullptr;
        if (m_utf8)
        {
            while (*p != '\0')
            {
                const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
                if (u[0] == 0xef &&
                    ((u[1] == 0xbb && u[2] == 0xbf) || (u[1] == 0xbf && (u[2] == 0xbe || u[2] == 0xbf))))
                {
                    p += 3;
                    continue;
                }
                if (!IsWhiteSpace(*p))
                    break;
                ++p;
            }
            return p;
        }
        while (*p != '\0' && IsWhiteSpace(*p))
            ++p;
        return p;
    }

    bool StringEqual(const char* p, const char* tag, bool ignoreCase) const
    {
        if (p == nullptr || *p == '\0')
            return false;
        if (ignoreCase)
        {
            while (*p != '\0' && *tag != '\0' && ToLower(*p) == ToLower(*tag))
            {
                ++p;
                ++tag;
            }
        }
        else
        {
            while (*p != '\0' && *tag != '\0' && *p == *tag)
            {
                ++p;
                ++tag;
            }
        }
        return *tag == '\0';
    }

    static const char* ReadName(const char* p, std::string* name)
    {
        if (p == nullptr || *p == '\0' || !(IsAlpha(static_cast<unsigned char>(*p)) || *p == '_'))
            return nullptr;
        const char* start = p;
        while (*p != '\0' && (IsAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' ||
                              *p == '.' || *p == ':'))
            ++p;
        if (name != nullptr)
            name->assign(start, static_cast<std::size_t>(p - start));
        return p;
    }

    // A character reference runs to the first ';' after it when everything between that ';' and the
    // nearest 'x' (hexadecimal) or '#' (decimal) before it is a digit; otherwise the parser stops.
    static const char* GetEntity(const char* p)
    {
        if (p[1] == '#' && p[2] != '\0')
        {
            const bool hex = p[2] == 'x';
            if (hex && p[3] == '\0')
                return nullptr;
            const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
            if (semicolon == nullptr)
                return nullptr;
            for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q)
            {
                if (hex ? !IsHexDigit(*q) : !(*q >= '0' && *q <= '9'))
                    return nullptr;
            }
            return semicolon + 1;
        }
        static const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        for (const char* entity : kEntities)
        {
            const std::size_t length = std::strlen(entity);
            if (std::strncmp(entity, p, length) == 0)
                return p + length;
        }
        return p + 1;
    }

    const char* GetChar(const char* p) const
    {
        const int step = m_utf8 ? Utf8SequenceLength(static_cast<unsigned char>(*p)) : 1;
        if (step == 1)
            return *p == '&' ? GetEntity(p) : p + 1;
        return p + step;
    }

    const char* ReadText(const char* p, const char* endTag) const
    {
        while (p != nullptr && *p != '\0' && !StringEqual(p, endTag, false))
            p = GetChar(p);
        if (p != nullptr)
            p += std::strlen(endTag);
        return p;
    }

    const char* Attribute(const char* p) const
    {
        p = SkipWhiteSpace(p);
        if (p == nullptr || *p == '\0')
            return nullptr;
        p = ReadName(p, nullptr);
        if (p == nullptr || *p == '\0')
            return nullptr;
        p = SkipWhiteSpace(p);
        if (p == nullptr || *p != '=')
            return nullptr;
        p = SkipWhiteSpace(p + 1);
        if (p == nullptr || *p == '\0')
            return nullptr;
        if (*p == '\'')
            return ReadText(p + 1, "'");
        if (*p == '"')
            return ReadText(p + 1, "\"");
        while (*p != '\0' && !IsWhiteSpace(*p) && *p != '/' && *p != '>')
        {
            if (*p == '\'' || *p == '"')
                return nullptr;
            ++p;
        }
        return p;
    }

    const char* Declaration(const char* p) const
    {
        p = SkipWhiteSpace(p);
        if (!StringEqual(p, "<?xml", true))
            return nullptr;
        p += 5;
        while (p != nullptr && *p != '\0')
        {
            if (*p == '>')
                return p + 1;
            p = SkipWhiteSpace(p);
            if (StringEqual(p, "version", true) || StringEqual(p, "encoding", true) ||
                StringEqual(p, "standalone", true))
            {
                p = Attribute(p);
            }
            else
            {
                while (p != nullptr && *p != '\0' && *p != '>' && !IsWhiteSpace(*p))
                    ++p;
            }
        }
        return nullptr;
    }

    const char* Comment(const char* p) const
    {
        p = SkipWhiteSpace(p);
        if (!StringEqual(p, "<!--", false))
            return nullptr;
        p += 4;
        while (*p != '\0' && !StringEqual(p, "-->", false))
            ++p;
        return p + 3;
    }

    const char* Unknown(const char* p) const
    {
        p = SkipWhiteSpace(p);
        if (p == nullptr || *p != '<')
            return nullptr;
        ++p;
        while (*p != '\0' && *p != '>')
            ++p;
        return *p == '>' ? p + 1 : p;
    }

    const char* CData(const char* p) const
    {
        if (!StringEqual(p, "<![CDATA[", false))
            return nullptr;
        p += 9;
        while (*p != '\0' && !StringEqual(p, "]]>", false))
            ++p;
        return ReadText(p, "]]>");
    }

    // Text content, read from where the white space before it starts.
    const char* Text(const char* p) const
    {
        p = ReadText(p, "<");
        return p != nullptr ? p - 1 : nullptr;
    }

    ENode Identify(const char* p) const
    {
        p = SkipWhiteSpace(p);
        if (p == nullptr || *p != '<')
            return ENode::None;
        if (StringEqual(p, "<?xml", true))
            return ENode::Declaration;
        if (StringEqual(p, "<!--", false))
            return ENode::Comment;
        if (StringEqual(p, "<![CDATA[", false))
            return ENode::CData;
        if (StringEqual(p, "<!", false))
            return ENode::Unknown;
        if (IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_')
            return ENode::Element;
        return ENode::Unknown;
    }

    const char* Leaf(ENode node, const char* p) const
    {
        switch (node)
        {
        case ENode::Declaration:
            return Declaration(p);
        case ENode::Comment:
            return Comment(p);
        case ENode::CData:
            return CData(p);
        default:
            return Unknown(p);
        }
    }

    // The start tag up to its '>'; open says whether content and an end tag follow.
    const char* StartTag(const char* p, std::string& endTag, bool& open) const
    {
        p = SkipWhiteSpace(p);
        if (p == nullptr || *p != '<')
            return nullptr;
        std::string name;
        p = ReadName(SkipWhiteSpace(p + 1), &name);
        if (p == nullptr || *p == '\0')
            return nullptr;
        endTag = "</" + name + ">";
        for (;;)
        {
            p = SkipWhiteSpace(p);
            if (p == nullptr || *p == '\0')
                return nullptr;
            if (*p == '/')
            {
                if (p[1] != '>')
                    return nullptr;
                open = false;
                return p + 2;
            }
            if (*p == '>')
            {
                open = true;
                return p + 1;
            }
            p = Attribute(p);
            if (p == nullptr || *p == '\0')
                return nullptr;
        }
    }

    void Reached(std::size_t depth) { m_maxDepth = std::max(m_maxDepth, static_cast<int>(depth)); }

    // An element with everything inside it, walked with an explicit stack of the end tags awaited.
    const char* ElementTree(const char* p)
    {
        std::vector<std::string> endTags;
        std::string endTag;
        bool open = false;
        Reached(1);
        p = StartTag(p, endTag, open);
        if (p == nullptr || !open)
            return p;
        endTags.push_back(endTag);
        for (;;)
        {
            const char* withWhiteSpace = p;
            p = SkipWhiteSpace(p);
            if (p == nullptr || *p == '\0')
                return nullptr;
            if (*p != '<')
            {
                p = Text(withWhiteSpace);
                continue;
            }
            if (StringEqual(p, "</", false))
            {
                if (!StringEqual(p, endTags.back().c_str(), false))
                    return nullptr;
                p += endTags.back().size();
                endTags.pop_back();
                if (endTags.empty())
                    return p;
                continue;
            }
            const ENode node = Identify(p);
            if (node != ENode::Element)
            {
                p = Leaf(node, p);
                continue;
            }
            Reached(endTags.size() + 1);
            if (m_maxDepth > m_stopAbove)
                return nullptr;
            p = StartTag(p, endTag, open);
            if (p == nullptr)
                return nullptr;
            if (open)
                endTags.push_back(endTag);
        }
    }

    const bool m_declarationSelectsUtf8;
    const bool m_byteWise;
    const int m_stopAbove;
    bool m_utf8 = false;
    int m_maxDepth = 0;
};

} // namespace

std::string PadXmlTextForParsing(std::string text)
{
    text.append(kPaddingBytes, '\0');
    return text;
}

int XmlNestingDepth(const char* paddedText, int stopAbove, bool byteWise)
{
    if (byteWise)
        return CNestingScanner(false, true, stopAbove).Run(paddedText);
    const int legacy = CNestingScanner(false, false, stopAbove).Run(paddedText);
    if (legacy > stopAbove)
        return legacy;
    return std::max(legacy, CNestingScanner(true, false, stopAbove).Run(paddedText));
}

bool HasWholeUtf8Characters(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != '\0')
    {
        const int length = Utf8SequenceLength(*p);
        for (int i = 1; i < length; ++i)
        {
            if (p[i] < 0x80 || p[i] > 0xbf)
                return false;
        }
        p += length;
    }
    return true;
}

} // namespace Orvik::Serialization
