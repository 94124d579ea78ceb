/*
 * Tests CXMLNamedAttributes, which is filled from the XML library's wide-character names and
 * values and read out as UTF-8 texts. A SAX handler builds one set per element, the way the skin
 * parser does, and records each element's name with its contents. The fixture initialises the
 * library once for the suite and terminates it afterwards. The last two tests call SetXMLValue
 * directly to show that a repeated name replaces its value, that a null value is stored as an
 * empty text, and that text the library cannot convert is dropped.
 */
#include "serialization/xml/XMLNamedAttributes.h"
#include "tests/serialization/AttributeContents.h"

#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <clocale>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Orvik::Serialization::Testing::CAttributeMap;
using Orvik::Serialization::Testing::ContentsOf;
using Orvik::SkinEngine::CXMLNamedAttributes;

namespace
{

// Does what the skin parser's start-element handler does: one set per element, fed in the order of the
// library's attribute list, handed on read-only.
class CElementCollector : public xercesc::DefaultHandler
{
public:
    // Each element's qualified name with its attribute contents, in the order the elements start.
    std::vector<std::pair<std::string, CAttributeMap>> elements;

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override
    {
        CXMLNamedAttributes set;
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            set.SetXMLValue(attributes.getQName(i), attributes.getValue(i));
        // transcode allocates a new string that must be freed with XMLString::release.
        char* name = xercesc::XMLString::transcode(qname);
        elements.emplace_back(name, ContentsOf(set));
        xercesc::XMLString::release(&name);
    }
};

class XMLNamedAttributesTest : public ::testing::Test
{
protected:
    // Initialize must come before any other library call and Terminate after the last. Doing both
    // once per suite covers every test here, including those that only call SetXMLValue.
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

    static std::vector<std::pair<std::string, CAttributeMap>> Parse(const std::string& document)
    {
        CElementCollector collector;
        // createXMLReader returns a reader the caller owns, so unique_ptr deletes it.
        std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
        // Without namespace processing a prefixed name such as x:y is an ordinary qualified name.
        reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
        reader->setContentHandler(&collector);
        // DefaultHandler's fatal-error handling throws SAXParseException. The catch below turns it
        // into a test failure and returns the elements collected before the error.
        reader->setErrorHandler(&collector);
        // The source does not adopt the buffer, so document must outlive the parse, which it does
        // inside this call.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()), document.size(),
                                          "attributes");
        try
        {
            reader->parse(source);
        }
        catch (const xercesc::SAXParseException& error)
        {
            char* message = xercesc::XMLString::transcode(error.getMessage());
            ADD_FAILURE() << "parse error: " << message;
            xercesc::XMLString::release(&message);
        }
        return collector.elements;
    }
};

TEST_F(XMLNamedAttributesTest, ParsedElementsGiveTheirAttributesAsUtf8Texts)
{
    // The process locale stays "C", under which the local code page is ASCII: the texts must still come out
    // as UTF-8.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    // The title mixes escaped multi-byte bytes with an entity and character references, which the
    // parser must resolve before conversion. The x:y attribute checks that a prefixed name is kept
    // whole.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<skin version=\"1.2\" title=\"Gr\xC3\xBC\xC3\x9F"
        "e &amp; &#x65E5;&#x672C;\">"
        "<empty/>"
        "<knob id=\"rate\" min=\"0\" label=\"\xF0\x9F\x8E\xB8 \xE2\x82\xAC\" x:y=\"q\"/>"
        "</skin>";
    const auto elements = Parse(document);
    // Three elements: skin, empty and knob, in document order.
    ASSERT_EQ(elements.size(), 3u);

    EXPECT_EQ(elements[0].first, "skin");
    EXPECT_EQ(elements[0].second, (CAttributeMap{{"version", "1.2"},
                                                 {"title", "Gr\xC3\xBC\xC3\x9F"
                                                           "e & \xE6\x97\xA5\xE6\x9C\xAC"}}));

    EXPECT_EQ(elements[1].first, "empty");
    // An element without attributes yields an empty set.
    EXPECT_TRUE(elements[1].second.empty());

    EXPECT_EQ(elements[2].first, "knob");
    EXPECT_EQ(elements[2].second,
              (CAttributeMap{
                  {"id", "rate"}, {"min", "0"}, {"label", "\xF0\x9F\x8E\xB8 \xE2\x82\xAC"}, {"x:y", "q"}}));
}

TEST_F(XMLNamedAttributesTest, SecondValueOfANameReplacesTheFirst)
{
    CXMLNamedAttributes set;
    set.SetXMLValue(u"gain", u"1");
    set.SetXMLValue(u"gain", u"\u00e9t\u00e9");
    // An empty name with a null value is stored as an entry whose name and value are both empty.
    set.SetXMLValue(u"", nullptr);
    EXPECT_EQ(ContentsOf(set), (CAttributeMap{{"gain", "\xC3\xA9t\xC3\xA9"}, {"", ""}}));
    EXPECT_STREQ(set.GetValue("gain"), "\xC3\xA9t\xC3\xA9");
}

TEST_F(XMLNamedAttributesTest, TextTheLibraryCannotConvertLeavesTheSetUnchanged)
{
    // 0xD800 is a high surrogate with no low surrogate after it, so this is not valid UTF-16 and
    // conversion fails.
    const XMLCh danglingSurrogate[] = {u'a', 0xD800, 0};
    CXMLNamedAttributes set;
    set.SetXMLValue(u"kept", u"1");
    set.SetXMLValue(danglingSurrogate, u"2");
    // A bad name and a bad value are both ignored, and the existing value for "kept" stays
    // unchanged.
    set.SetXMLValue(u"kept", danglingSurrogate);
    EXPECT_EQ(ContentsOf(set), (CAttributeMap{{"kept", "1"}}));
}

} // namespace
