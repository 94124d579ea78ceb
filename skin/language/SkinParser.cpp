#include "skin/language/SkinParser.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/system/FilePath.h"
#include "serialization/named/NamedValue.h"
#include "serialization/streams/DataStream.h"
#include "serialization/xml/XMLNamedAttributes.h"
#include "serialization/xml/XMLUtf8Text.h"
#include "skin/language/ParserTexts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;
using Containers::INamedAttributes;
using Core::CCharString;
using Texts::Join;
using Texts::Safe;

namespace
{

// Folders, devices and pipes are never read: a device such as /dev/zero or a pipe would never end.
bool IsRegularFile(const char* path)
{
    struct stat status;
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

enum class SubstituteResult
{
    kUnchanged,
    kReplaced,
    kTooLong,
};

// The text with its references "$name$" replaced by the variables' values, pairing the delimiters as the
// attribute helpers do; stops as soon as the result passes maxLength, so that values that multiply each
// other cost no more than the limit.
SubstituteResult SubstituteReferences(const Containers::IConstNamedAttributes& variables, const char* text,
                                      int maxLength, CCharString& out)
{
    const char* opening = std::strchr(text, '$');
    if (opening == nullptr)
        return SubstituteResult::kUnchanged;
    out.Empty(false);
    CCharString token;
    const char* copied = text;
    bool changed = false;
    for (const char* closing = std::strchr(opening + 1, '$'); closing != nullptr;
         closing = std::strchr(opening + 1, '$'))
    {
        token.Empty(false);
        token.AppendChars(opening + 1, static_cast<int>(closing - opening - 1), false);
        if (const char* value = variables.GetValue(token.GetText()))
        {
            const size_t before = opening > copied ? static_cast<size_t>(opening - copied) : 0;
            if (static_cast<size_t>(out.GetLength()) + before + std::strlen(value) >
                static_cast<size_t>(maxLength))
                return SubstituteResult::kTooLong;
            out.AppendChars(copied, static_cast<int>(before), false);
            out.Append(value, false);
            changed = true;
            copied = closing + 1;
        }
        opening = closing;
    }
    if (!changed)
        return SubstituteResult::kUnchanged;
    if (static_cast<size_t>(out.GetLength()) + std::strlen(copied) > static_cast<size_t>(maxLength))
        return SubstituteResult::kTooLong;
    out.Append(copied, false);
    return SubstituteResult::kReplaced;
}

int ClampLine(XMLFileLoc line)
{
    return static_cast<int>(std::min<XMLFileLoc>(line, INT_MAX));
}

} // namespace

// The content and error handler of one XML reader: hands the elements to the parser with UTF-8 names and
// attributes, and turns the reader's errors into messages. One per file being read, so that an included file
// has a locator of its own.
class CSkinParser::CSaxHandler : public xercesc::DefaultHandler
{
public:
    explicit CSaxHandler(CSkinParser& parser) : m_parser(parser) {}

    int GetLine() const { return m_pLocator != nullptr ? ClampLine(m_pLocator->getLineNumber()) : 0; }
    // True once the file nested its elements too deeply, or a handler stopped the parse: the rest of it is
    // not read.
    bool IsStopped() const { return m_stopped || m_parser.m_stopReading; }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override
    {
        if (IsStopped())
            return;
        if (++m_openElements > kMaxElementDepth)
        {
            m_stopped = true;
            m_parser.m_success = false;
            CCharString text;
            text.Format("Fatal error line %d: elements nested deeper than %d levels", GetLine(),
                        kMaxElementDepth);
            text.AppendString(FileSuffix(), false);
            m_parser.Log(0, text);
            return;
        }
        CXMLNamedAttributes converted;
        for (XMLSize_t index = 0; index < attributes.getLength(); ++index)
            converted.SetXMLValue(attributes.getQName(index), attributes.getValue(index));
        const CXMLUtf8Text name(qname);
        m_parser.m_elementName.Assign(Safe(name.GetText()));
        m_parser.OnStartElement(Safe(name.GetText()), converted);
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override
    {
        if (IsStopped())
            return;
        --m_openElements;
        const CXMLUtf8Text name(qname);
        m_parser.OnEndElement(Safe(name.GetText()));
    }

    void characters(const XMLCh* const, const XMLSize_t) override {}
    void setDocumentLocator(const xercesc::Locator* const locator) override { m_pLocator = locator; }
    void resetDocument() override {}
    void resetErrors() override {}

    void error(const xercesc::SAXParseException& exception) override
    {
        m_parser.m_success = false;
        Report(0, "line %d: ", exception);
    }

    void fatalError(const xercesc::SAXParseException& exception) override
    {
        m_parser.m_success = false;
        Report(0, "Fatal error line %d: ", exception);
    }

    void warning(const xercesc::SAXParseException& exception) override { Report(1, "%d: ", exception); }

private:
    // The prefix format takes the line only; the library's message is appended as text, never formatted.
    void Report(int type, const char* prefixFormat, const xercesc::SAXParseException& exception)
    {
        CCharString text;
        text.Format(prefixFormat, ClampLine(exception.getLineNumber()));
        const CXMLUtf8Text message(exception.getMessage());
        text.Append(Safe(message.GetText()), false);
        text.AppendString(FileSuffix(), false);
        m_parser.Log(type, text);
    }

    // " (" + the current file relative to the root directory + ")".
    CCharString FileSuffix() const
    {
        System::CFilePath file(m_parser.m_currentFile.GetText());
        if (m_parser.m_rootDirectory.GetLength() > 0)
            file.MakeRelative(m_parser.m_rootDirectory.GetText());
        return Join({" (", file.GetText(), ")"});
    }

    CSkinParser& m_parser;
    const xercesc::Locator* m_pLocator = nullptr;
    int m_openElements = 0;
    bool m_stopped = false;
};

// A SAX reader set up for the skin language. External DTDs, schemas and entities are never fetched, and
// entity expansion is bounded: a skin reads only what its own elements include. Names are taken as written
// (the language has no namespaces), which also keeps deeply nested files from costing time in the square of
// their depth. The reader resets itself at the start of every file, so one serves any number of files in
// turn.
class CSkinParser::CXmlReader
{
public:
    CXmlReader() : m_reader(xercesc::XMLReaderFactory::createXMLReader())
    {
        m_security.setEntityExpansionLimit(kMaxEntityExpansions);
        m_reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
        m_reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        m_reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
        m_reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        m_reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &m_security);
    }

    // Reads the file to its end, or until the handler stops, handing its events to the handler.
    void Read(const XMLCh* systemId, CSaxHandler& handler)
    {
        m_reader->setContentHandler(&handler);
        m_reader->setErrorHandler(&handler);
        // Piece by piece, so that reading can stop in the middle of a file.
        xercesc::LocalFileInputSource source(systemId);
        xercesc::XMLPScanToken token;
        if (m_reader->parseFirst(source, token))
        {
            while (!handler.IsStopped() && m_reader->parseNext(token))
            {
            }
            if (handler.IsStopped())
                m_reader->parseReset(token);
        }
        m_reader->setContentHandler(nullptr);
        m_reader->setErrorHandler(nullptr);
    }

private:
    // Declared first: the reader refers to it until its end.
    xercesc::SecurityManager m_security;
    std::unique_ptr<xercesc::SAX2XMLReader> m_reader;
};

bool CSkinParser::CPublicState::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool rootWritten = stream.WriteString("rootFilePath", m_pParser->m_rootDirectory.GetText());
    const bool fileWritten = stream.WriteString("currentFile", m_pParser->m_currentFile.GetText());
    return rootWritten && fileWritten;
}

bool CSkinParser::CPublicState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* root = nullptr;
    const bool rootRead = stream.ReadString("rootFilePath", root);
    Serialization::TakeReadText(m_pParser->m_rootDirectory, rootRead ? root : nullptr);
    char* file = nullptr;
    const bool fileRead = stream.ReadString("currentFile", file);
    Serialization::TakeReadText(m_pParser->m_currentFile, fileRead ? file : nullptr);
    return rootRead && fileRead;
}

CSkinParser::CSkinParser(Core::IMessageLog* log)
    : m_log(log, kMaxMessages), m_defineParser(&m_log),
      m_templateParser("TEMPLATE", "TEMPLATE_INNER_CONTENT", &m_log),
      m_repeatParser("REPEAT", nullptr, &m_log), m_publicState(*this)
{
    RegisterReservedElements();
    // The XML library counts its initialisations: holding one for the parser's life keeps each parse's
    // initialisation and termination to a count, instead of building the library's tables again for every
    // pass over a skin (a failure here shows again, and is logged, when a parse begins).
    try
    {
        xercesc::XMLPlatformUtils::Initialize("en_US");
        m_holdsXmlLibrary = true;
    }
    catch (...)
    {
    }
}

CSkinParser::~CSkinParser()
{
    DestroyTemplateInstances();
    m_fileExists.clear();
    m_startHandlers.clear();
    m_endHandlers.clear();
    m_pRecorder.reset();
    // The readers belong to the XML library: they go before the parser lets it go.
    m_xmlReaders.clear();
    if (m_holdsXmlLibrary)
        xercesc::XMLPlatformUtils::Terminate();
}

void CSkinParser::RegisterStart(const char* name, bool (CSkinParser::*method)(const IConstNamedAttributes&))
{
    RegisterStartElementHandler(
        name, new Core::TArgReturnCommand<CSkinParser, bool, const IConstNamedAttributes&>(this, method));
}

void CSkinParser::RegisterEnd(const char* name, bool (CSkinParser::*method)())
{
    RegisterEndElementHandler(name, new Core::TReturnCommand<CSkinParser, bool>(this, method));
}

void CSkinParser::RegisterReservedElements()
{
    RegisterStart("INCLUDE", &CSkinParser::OnIncludeStart);
    RegisterStart("INCLUDE_ONCE", &CSkinParser::OnIncludeOnceStart);
    RegisterStart("DEFINE", &CSkinParser::OnDefineStart);
    RegisterEnd("DEFINE", &CSkinParser::OnDefineEnd);
    RegisterStart("UNDEFINE", &CSkinParser::OnUndefineStart);
    RegisterEnd("UNDEFINE", &CSkinParser::OnUndefineEnd);
    RegisterStart("TEMPLATE", &CSkinParser::OnTemplateStart);
    RegisterEnd("TEMPLATE", &CSkinParser::OnTemplateEnd);
    RegisterStart("VARIABLE", &CSkinParser::OnVariableStart);
    RegisterStart("LOCAL_VARIABLE", &CSkinParser::OnLocalVariableStart);
    RegisterStart("REPEAT", &CSkinParser::OnRepeatStart);
    RegisterEnd("REPEAT", &CSkinParser::OnRepeatEnd);
    RegisterStart("SCRIPT", &CSkinParser::OnScriptStart);
}

bool CSkinParser::RegisterStartElementHandler(const char* name, CStartCommand* command)
{
    std::unique_ptr<CStartCommand> owned(command);
    if (name == nullptr)
        return false;
    m_startHandlers[name] = std::move(owned);
    return true;
}

bool CSkinParser::RegisterEndElementHandler(const char* name, CEndCommand* command)
{
    std::unique_ptr<CEndCommand> owned(command);
    if (name == nullptr)
        return false;
    m_endHandlers[name] = std::move(owned);
    return true;
}

void CSkinParser::ResetElementHandlers()
{
    m_startHandlers.clear();
    m_endHandlers.clear();
    RegisterReservedElements();
}

void CSkinParser::SetRootElementName(const char* name)
{
    m_rootElementName.Assign(Safe(name));
}

int CSkinParser::GetCurrentLine() const
{
    return m_pCurrentReader != nullptr ? m_pCurrentReader->GetLine() : 0;
}

bool CSkinParser::Parse(const char* path)
{
    const bool initialised = BeginParse();
    bool result = false;
    if (initialised)
    {
        System::CFilePath normalised(path);
        normalised.Normalize();
        m_rootDirectory.Attach(normalised.GetDirectory());
        result = ParseFile(path);
    }
    EndParse(initialised);
    return result;
}

bool CSkinParser::BeginParse()
{
    m_log.RestartCount();
    bool initialised = true;
    try
    {
        xercesc::XMLPlatformUtils::Initialize("en_US");
    }
    catch (...)
    {
        initialised = false;
        Log(0, "Unknown internal error");
    }
    ResetParseState();
    // What the parse spends stays readable after it, until the next begins.
    m_ownBudget.Reset();
    return initialised;
}

void CSkinParser::EndParse(bool initialised)
{
    ResetParseState();
    m_rootDirectory.Empty(true);
    // Without the parser's own hold on the XML library, this termination may be its last: the readers
    // cannot outlive it.
    if (!m_holdsXmlLibrary)
        m_xmlReaders.clear();
    if (initialised)
        xercesc::XMLPlatformUtils::Terminate();
}

void CSkinParser::ResetParseState()
{
    // Suspended replays point into the templates: they go first.
    DestroyTemplateInstances();
    m_localVariables.clear();
    m_pRecorder.reset();
    m_pRecordedAttributes = nullptr;
    m_recorderNesting = 0;
    m_defineParser.Clear();
    m_templateParser.Reset();
    m_repeatParser.Reset();
    m_repeatCount = 0;
    m_repeatStart = 0;
    m_repeatIndexName.Empty(true);
    m_repeatIndexList.Empty(true);
    m_repeatActive = false;
    m_variables.Clear();
    m_includedOnce.clear();
    m_openFiles.clear();
    m_refusedElementDepths.clear();
    m_rootSeen = false;
    m_inDefine = false;
    m_inUndefine = false;
    m_inTemplate = false;
    m_depth = 0;
    m_filesRead = 0;
    m_templateInstantiations = 0;
    m_refusedOpen = 0;
    m_redispatching = false;
    m_stopReading = false;
    m_success = true;
}

void CSkinParser::DestroyTemplateInstances()
{
    for (IParsedTemplateInstance* instance : m_templateInstances)
        delete instance;
    m_templateInstances.clear();
}

bool CSkinParser::ParseFile(const char* path)
{
    const char* given = Safe(path);
    const CCharString previousFile(m_currentFile);
    CSaxHandler* const previousReader = m_pCurrentReader;
    System::CFilePath normalised(given);
    normalised.Normalize();
    m_currentFile.Assign(normalised.GetText());

    bool result = false;
    if (!FileExists(given))
        Log(0, Join({given, ": file does not exist"}));
    else if (!IsRegularFile(given))
        Log(0, Join({given, ": not a regular file, file not read."}));
    else if (std::find(m_openFiles.begin(), m_openFiles.end(), normalised.GetText()) != m_openFiles.end())
        Log(0, Join({given, ": recursive INCLUDE, file not read."}));
    else if (m_openFiles.size() > static_cast<size_t>(kMaxIncludeDepth))
        Log(0, Join({given, ": INCLUDE nested deeper than 32 levels, file not read."}));
    else if (m_filesRead >= kMaxFilesRead)
        Log(0, Join({given, ": too many INCLUDEs in one parse, file not read."}));
    else
    {
        ++m_filesRead;
        m_openFiles.emplace_back(normalised.GetText());
        result = ReadFile(given);
        m_openFiles.pop_back();
    }

    m_currentFile = previousFile;
    m_pCurrentReader = previousReader;
    return result;
}

bool CSkinParser::ReadFile(const char* path)
{
    CSaxHandler* const previousReader = m_pCurrentReader;
    const size_t level = m_filesOpen++;
    const char* failure = nullptr;
    bool result = false;
    try
    {
        const CXMLUtf16Text systemId(path);
        if (systemId.GetText() == nullptr)
        {
            failure = "Internal error";
        }
        else
        {
            if (m_xmlReaders.size() <= level)
                m_xmlReaders.resize(level + 1);
            if (!m_xmlReaders[level])
                m_xmlReaders[level] = std::make_unique<CXmlReader>();
            // The files this one includes are read at the levels above: the vector may grow meanwhile, the
            // reader stays where it is.
            CXmlReader& reader = *m_xmlReaders[level];
            CSaxHandler handler(*this);
            m_pCurrentReader = &handler;
            reader.Read(systemId.GetText(), handler);
            result = m_success;
        }
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        failure = "Out of memory";
    }
    catch (const std::bad_alloc&)
    {
        failure = "Out of memory";
    }
    catch (...)
    {
        failure = "Internal error";
    }
    --m_filesOpen;
    // The reader and its locator are gone: messages from here on name the including file's line.
    m_pCurrentReader = previousReader;
    if (failure != nullptr)
    {
        // A reader that failed may still point at this file's handler, or be stuck halfway through the file:
        // the next file of this level gets a new one.
        if (level < m_xmlReaders.size())
            m_xmlReaders[level].reset();
        Log(0, failure);
        result = false;
    }
    return result;
}

bool CSkinParser::FileExists(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    const auto cached = m_fileExists.find(path);
    if (cached != m_fileExists.end())
        return cached->second;
    const bool exists = System::CFilePath::Exists(path);
    m_fileExists.emplace(path, exists);
    return exists;
}

bool CSkinParser::OnStartElement(const char* name, INamedAttributes& attributes)
{
    // A definition's base type is the same element again: it was counted once.
    const bool counted = m_redispatching;
    m_redispatching = false;
    if (m_refusedOpen > 0 || m_pBudget->spent || (!counted && !ChargeElement()))
    {
        ++m_refusedOpen;
        m_success = false;
        return false;
    }
    const bool result = DispatchStart(Safe(name), attributes);
    m_success = m_success && result;
    return result;
}

bool CSkinParser::OnEndElement(const char* name)
{
    // The ends of refused elements go nowhere; those of elements dispatched before the budget ran out still
    // reach their handlers, so every open element is closed.
    if (m_refusedOpen > 0)
    {
        --m_refusedOpen;
        return false;
    }
    const bool result = DispatchEnd(Safe(name));
    m_success = m_success && result;
    return result;
}

bool CSkinParser::ChargeElement()
{
    if (m_pBudget->spent)
        return false;
    if (++m_pBudget->elementEvents <= m_pBudget->maxElementEvents)
        return true;
    m_pBudget->spent = true;
    if (!m_pBudget->reported)
    {
        CCharString text;
        text.Format("Too many elements: more than %d in one skin, counting those that templates, repeats and "
                    "includes replay; the rest of the skin is not read.",
                    m_pBudget->maxElementEvents);
        Log(0, text);
    }
    m_pBudget->reported = true;
    return false;
}

bool CSkinParser::SubstituteVariables(const char* name, INamedAttributes& attributes)
{
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    std::vector<std::pair<CCharString, CCharString>> changed;
    int64_t bytes = 0;
    CCharString value;
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
    {
        const char* attribute = Safe(names->GetCurrent());
        const char* original = Safe(values->GetCurrent());
        size_t length = 0;
        const SubstituteResult result = SubstituteReferences(m_variables, original, kMaxValueLength, value);
        if (result == SubstituteResult::kTooLong)
        {
            Log(0, Join({"'", name, "': the value of '", attribute,
                         "' is longer than 65536 bytes, element not built."}));
            return false;
        }
        if (result == SubstituteResult::kReplaced)
        {
            length = static_cast<size_t>(value.GetLength());
            changed.emplace_back(CCharString(attribute), value);
        }
        else
            length = std::strlen(original);
        if (length > static_cast<size_t>(kMaxValueLength))
        {
            Log(0, Join({"'", name, "': the value of '", attribute,
                         "' is longer than 65536 bytes, element not built."}));
            return false;
        }
        bytes += static_cast<int64_t>(length);
    }
    m_pBudget->attributeBytes += bytes;
    if (m_pBudget->attributeBytes > m_pBudget->maxAttributeBytes)
    {
        m_pBudget->spent = true;
        if (!m_pBudget->reported)
        {
            CCharString text;
            text.Format(
                "Too much attribute text: more than %d MB in one skin, counting what templates, repeats "
                "and includes replay; the rest of the skin is not read.",
                static_cast<int>(m_pBudget->maxAttributeBytes / (1024 * 1024)));
            Log(0, text);
        }
        m_pBudget->reported = true;
        return false;
    }
    for (const auto& [attribute, text] : changed)
        attributes.SetValue(attribute.GetText(), text.GetText());
    return true;
}

bool CSkinParser::IsDefinitionUsable(const char* name) const
{
    return m_defineParser.GetBaseType(name) != nullptr && !m_defineParser.HasCircularChain(name);
}

bool CSkinParser::DispatchStart(const char* name, INamedAttributes& attributes)
{
    if (m_repeatActive)
    {
        m_repeatParser.RecordStartElement(name, attributes);
        return true;
    }
    if (m_inDefine)
    {
        ++m_depth;
        if (m_startHandlers.count(name) != 0)
        {
            Log(0, Join({name, ": you cannot redefine reserved elements. Please choose another name for your "
                               "definition"}));
            return false;
        }
        if (!SubstituteVariables(name, attributes))
            return false;
        m_defineParser.Define(name, attributes);
        return true;
    }
    if (m_inTemplate)
    {
        m_templateParser.RecordStartElement(name, attributes);
        return true;
    }
    if (m_inUndefine)
    {
        ++m_depth;
        m_defineParser.Undefine(name);
        return true;
    }
    if (m_rootElementName.GetLength() > 0)
    {
        const bool isRootName = m_rootElementName.EqualsText(name);
        const bool firstElement = !m_rootSeen;
        m_rootSeen = true;
        if (firstElement != isRootName)
        {
            if (firstElement)
                Log(0, Join({"Invalid file: root element must be '", m_rootElementName.GetText(), "'"}));
            else
                Log(0,
                    Join({"Invalid file: '", m_rootElementName.GetText(), "' is reserved for root element"}));
            // The end of this element closes a level and, for a template id, pops an instance entry: keep
            // both balanced. Its end handler must not run for a start that never reached it.
            ++m_depth;
            m_refusedElementDepths.push_back(m_depth);
            if (m_templateParser.GetTemplatesMap().FindTemplate(name) != nullptr)
                m_templateInstances.push_back(nullptr);
            return false;
        }
    }
    if (m_defineParser.GetBaseType(name) != nullptr)
    {
        if (!m_defineParser.HasCircularChain(name))
        {
            const CCharString baseType(m_defineParser.ApplyDefinition(name, attributes));
            m_redispatching = true;
            OnStartElement(baseType.GetText(), attributes);
            return true;
        }
        Log(0, Join({name, ": invalid definition, circular base_type chain."}));
        m_success = false;
    }
    if (!SubstituteVariables(name, attributes))
    {
        // As for a refused root: the end pops this element's own entry or level, and no end handler runs
        // for a start that never reached its handler.
        if (m_templateParser.GetTemplatesMap().FindTemplate(name) != nullptr)
            m_templateInstances.push_back(nullptr);
        else if (m_pRecorder)
        {
            // Recorded without its attributes, so that the recording stays balanced.
            ++m_recorderNesting;
            const Containers::CNamedAttributes none;
            m_pRecorder->RecordStartElement(name, none);
        }
        else
        {
            ++m_depth;
            m_refusedElementDepths.push_back(m_depth);
        }
        return false;
    }
    if (IParsedTemplate* found = m_templateParser.GetTemplatesMap().FindTemplate(name))
    {
        if (found->GetInstanceCount() >= kMaxTemplateInstances)
        {
            Log(1, Join({"Recursion detected: '", name,
                         " has been recursively instantiated more than 256 times."}));
            m_templateInstances.push_back(nullptr);
            return false;
        }
        if (m_templateInstantiations >= kMaxTemplateInstantiations)
        {
            Log(0, Join({"'", name, "': too many template instances in one parse, not instantiated."}));
            m_templateInstances.push_back(nullptr);
            return false;
        }
        ++m_templateInstantiations;
        ++m_depth;
        IParsedTemplateInstance* instance = found->Instantiate(attributes, *this);
        --m_depth;
        RemoveExpiredLocalVariables();
        m_templateInstances.push_back(instance);
        return true;
    }
    if (m_pRecorder)
    {
        ++m_recorderNesting;
        m_pRecorder->RecordStartElement(name, attributes);
        return true;
    }
    ++m_depth;
    const auto handler = m_startHandlers.find(name);
    if (handler != m_startHandlers.end())
        return handler->second->Execute(attributes);
    Log(2, Join({"Skipping '", name, "': unknown tag"}));
    return true;
}

bool CSkinParser::DispatchEnd(const char* name)
{
    if (m_repeatActive && m_repeatParser.GetOpenNodeCount() != 1 &&
        !(std::strcmp(name, "REPEAT") == 0 && m_repeatParser.GetNesting() <= 0))
    {
        m_repeatParser.RecordEndElement(name);
        return true;
    }
    if (m_inTemplate && m_templateParser.GetOpenNodeCount() != 1 &&
        !(std::strcmp(name, "TEMPLATE") == 0 && m_templateParser.GetNesting() <= 0))
    {
        m_templateParser.RecordEndElement(name);
        return true;
    }
    // Inside DEFINE and UNDEFINE elements only define: their ends expand nothing and resume nothing.
    const bool defining = m_inDefine || m_inUndefine;
    if (!defining && IsDefinitionUsable(name))
    {
        const CCharString baseType(m_defineParser.GetBaseType(name));
        OnEndElement(baseType.GetText());
        return true;
    }
    if (!defining && m_templateParser.GetTemplatesMap().FindTemplate(name) != nullptr)
    {
        if (!m_templateInstances.empty())
        {
            std::unique_ptr<IParsedTemplateInstance> instance(m_templateInstances.back());
            m_templateInstances.pop_back();
            if (instance)
                instance->Resume();
        }
        return true;
    }
    if (m_pRecorder && m_recorderNesting > 0)
    {
        --m_recorderNesting;
        m_pRecorder->RecordEndElement(name);
        return true;
    }
    bool result = true;
    // Asked first, so that a refused element without an end handler still takes its level off the list.
    const bool handled = IsEndHandled(name);
    const auto handler = m_endHandlers.find(name);
    if (handled && handler != m_endHandlers.end())
        result = handler->second->Execute();
    --m_depth;
    RemoveExpiredLocalVariables();
    return result;
}

bool CSkinParser::IsEndHandled(const char* name)
{
    if (!m_refusedElementDepths.empty() && m_refusedElementDepths.back() == m_depth)
    {
        m_refusedElementDepths.pop_back();
        return false;
    }
    // The children of DEFINE and UNDEFINE are definitions, not elements: only the end that closes the mode
    // is handled.
    if (m_inDefine)
        return std::strcmp(name, "DEFINE") == 0;
    if (m_inUndefine)
        return std::strcmp(name, "UNDEFINE") == 0;
    return true;
}

void CSkinParser::RemoveExpiredLocalVariables()
{
    while (!m_localVariables.empty() && m_localVariables.back().depth > m_depth)
    {
        m_variables.RemoveValue(m_localVariables.back().name.GetText());
        m_localVariables.pop_back();
    }
}

void CSkinParser::StartRecording(INamedAttributes* attributes)
{
    if (m_pRecorder)
        return;
    m_pRecorder = std::make_unique<CTemplateParser>(nullptr, nullptr, nullptr);
    Containers::CNamedAttributes id;
    id.SetValue("id", "RecordedContent");
    m_pRecorder->StartTemplate(id);
    m_pRecordedAttributes = attributes;
}

IParsedTemplate* CSkinParser::StopRecording(INamedAttributes** attributesOut)
{
    if (attributesOut != nullptr)
        *attributesOut = nullptr;
    if (!m_pRecorder)
        return nullptr;
    m_pRecorder->EndTemplate();
    IParsedTemplate* recorded = m_pRecorder->GetTemplatesMap().TakeTemplate("RecordedContent");
    m_pRecorder.reset();
    if (attributesOut != nullptr)
        *attributesOut = m_pRecordedAttributes;
    m_pRecordedAttributes = nullptr;
    return recorded;
}

char* CSkinParser::ResolvePath(const IConstNamedAttributes& attributes, const char* name) const
{
    return Containers::GetPathAttribute(attributes, name, m_rootDirectory.GetText());
}

char* CSkinParser::GetFileAttribute(const IConstNamedAttributes& attributes, const char* name,
                                    const char* nameSuffix, const char* fileSuffix) const
{
    if (char* path = ResolvePath(attributes, Join({name, nameSuffix}).GetText()))
        return path;
    char* path = ResolvePath(attributes, name);
    if (path == nullptr)
        return nullptr;
    System::CFilePath file;
    file.Attach(path);
    file.InsertBeforeExtension(Safe(fileSuffix));
    return file.Detach();
}

char* CSkinParser::FindVariant(const IConstNamedAttributes& attributes, const CTextParts& parts, int count)
{
    for (int split = count - 1; split >= 0; --split)
    {
        CCharString attributeName;
        for (int index = 0; index <= split; ++index)
            attributeName.Append(Safe(parts[index]), false);
        char* path = ResolvePath(attributes, attributeName.GetText());
        if (path == nullptr)
            continue;
        CCharString inserted;
        for (int index = split + 1; index < count; ++index)
            inserted.Append(Safe(parts[index]), false);
        System::CFilePath file;
        file.Attach(path);
        file.InsertBeforeExtension(inserted.GetText());
        if (FileExists(file.GetText()))
            return file.Detach();
    }
    return nullptr;
}

char* CSkinParser::FindVariantFileAttribute(const IConstNamedAttributes& attributes, const CTextParts& parts)
{
    const CTextParts noSuffix;
    if (char* path = ResolveJoined(attributes, parts, noSuffix))
        return path;
    for (int kept = parts.GetSize(); kept >= 1; --kept)
    {
        if (char* path = FindVariant(attributes, parts, kept))
            return path;
    }
    return nullptr;
}

char* CSkinParser::FindVariantFileAttributeWithSuffix(const IConstNamedAttributes& attributes,
                                                      const CTextParts& parts, const CTextParts& suffixParts)
{
    if (char* path = ResolveJoined(attributes, parts, suffixParts))
        return path;
    CTextParts candidate(0, Core::CStepGrowthStrategy(8));
    for (int kept = parts.GetSize(); kept >= 1; --kept)
    {
        for (int first = 0; first < suffixParts.GetSize(); ++first)
        {
            const int suffixCount = suffixParts.GetSize() - first;
            candidate.SetSize(kept + suffixCount, false);
            for (int index = 0; index < kept; ++index)
                candidate[index] = parts[index];
            for (int index = 0; index < suffixCount; ++index)
                candidate[kept + index] = suffixParts[first + index];
            if (char* path = FindVariant(attributes, candidate, candidate.GetSize()))
                return path;
        }
    }
    return nullptr;
}

char* CSkinParser::ResolveJoined(const IConstNamedAttributes& attributes, const CTextParts& parts,
                                 const CTextParts& suffixParts) const
{
    CCharString name;
    for (int index = 0; index < parts.GetSize(); ++index)
        name.Append(Safe(parts[index]), false);
    for (int index = 0; index < suffixParts.GetSize(); ++index)
        name.Append(Safe(suffixParts[index]), false);
    return ResolvePath(attributes, name.GetText());
}

} // namespace Orvik::SkinEngine
