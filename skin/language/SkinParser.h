#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "core/events/Command.h"
#include "core/log/MessageLog.h"
#include "core/strings/CharString.h"
#include "serialization/streams/Serializable.h"
#include "skin/language/DefineParser.h"
#include "skin/language/LimitedMessageLog.h"
#include "skin/language/ParseBudget.h"
#include "skin/language/ParsedTemplate.h"
#include "skin/language/ParserElementHandler.h"
#include "skin/language/TemplateParser.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvik::SkinEngine
{

// Reads the XML files of the skin language (skins and model files) and turns them into start and end
// events for the element handlers registered by name. On the way it expands the reserved elements (INCLUDE,
// INCLUDE_ONCE, DEFINE, UNDEFINE, TEMPLATE, VARIABLE, LOCAL_VARIABLE, REPEAT, SCRIPT), substitutes $name$
// variables in attribute values and checks the root element. Every problem goes to the message log (type 0
// error, 1 warning, 2 information, level 0) and the parse goes on with the next element; an error or a
// failed handler makes the parse fail. Nothing throws out of it.
//
// Owns its handler commands; the log is not owned and must outlive the parser. Definitions, templates and
// variables live for one Parse; the handlers, the root element name, the file-exists cache and the XML
// readers survive it.
// One parse at a time, synchronously on the calling thread.
class CSkinParser : public IParserElementHandler
{
public:
    using CStartCommand = Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>;
    using CEndCommand = Core::TIReturnCommand<bool>;
    using CTextParts = Core::TDynamicVector<const char*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    // The serialisable view of the root directory ("rootFilePath") and the current file ("currentFile"),
    // which lets a parser that only replays recorded bodies resolve files like the parser that recorded them.
    class CPublicState : public virtual Serialization::ISerializable
    {
    public:
        explicit CPublicState(CSkinParser& parser) : m_pParser(&parser) {}
        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    private:
        CSkinParser* m_pParser;
    };

    explicit CSkinParser(Core::IMessageLog* log);
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;
    ~CSkinParser() override;

    // Takes ownership of the command, replacing (and destroying) one registered under the name. A null name
    // destroys the command and gives false.
    bool RegisterStartElementHandler(const char* name, CStartCommand* command);
    bool RegisterEndElementHandler(const char* name, CEndCommand* command);
    // Destroys every handler and registers the reserved elements again.
    void ResetElementHandlers();
    // The element required at the root ("SKIN", "MODEL"); empty switches the check off.
    void SetRootElementName(const char* name);

    // Parses the file and everything it includes; false when anything failed.
    bool Parse(const char* path);
    // From a handler: the parse ends where it stands, nothing more of its files is read, and Parse answers
    // what it had met so far (for a reader that needs only the start of a file).
    void StopReading() { m_stopReading = true; }

    // Name of the element most recently read from a file (empty before the first one).
    const char* GetCurrentElementName() const { return m_elementName.GetText(); }
    // Normalised path of the file being read.
    const char* GetCurrentFile() const { return m_currentFile.GetText(); }
    // Line of the file being read where the reader stands; 0 outside a file.
    int GetCurrentLine() const;
    Serialization::ISerializable& GetPublicState() { return m_publicState; }

    // Records the body of the element whose start handler is running, until StopRecording, which hands the
    // body over as a template the caller owns, and the attributes pointer given here back through
    // attributesOut. Does nothing while a recording runs.
    void StartRecording(Containers::INamedAttributes* attributes);
    IParsedTemplate* StopRecording(Containers::INamedAttributes** attributesOut);

    // Whether the file exists; every answer is cached, by exact path text, until the cache is cleared.
    bool FileExists(const char* path);
    void ClearFileExistsCache() { m_fileExists.clear(); }

    // File attributes resolved against the root directory, as new arrays the caller frees with delete[]; null
    // when nothing was found. GetFileAttribute: the attribute name + nameSuffix, else the attribute name with
    // fileSuffix inserted before the file's extension. The variant searches try the joined parts first, then
    // shorter joins with the rest inserted into the file name, keeping the first file that exists.
    char* GetFileAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                           const char* nameSuffix, const char* fileSuffix) const;
    char* FindVariantFileAttribute(const Containers::IConstNamedAttributes& attributes,
                                   const CTextParts& parts);
    char* FindVariantFileAttributeWithSuffix(const Containers::IConstNamedAttributes& attributes,
                                             const CTextParts& parts, const CTextParts& suffixParts);

    bool OnStartElement(const char* name, Containers::INamedAttributes& attributes) override;
    bool OnEndElement(const char* name) override;

    // Entity references of one file expanded beyond this end the reading of that file.
    static constexpr int kMaxEntityExpansions = 10000;
    // Elements of one file nested deeper than this end the reading of that file.
    static constexpr int kMaxElementDepth = 4096;
    // Includes read no deeper than this below the file given to Parse.
    static constexpr int kMaxIncludeDepth = 32;
    // Replays of one template nested inside each other beyond this count are refused.
    static constexpr int32_t kMaxTemplateInstances = 256;
    // One parse reads at most this many files and instantiates templates at most this many times, so that
    // files or templates that use each other more than once cannot multiply the work without end.
    static constexpr int kMaxFilesRead = 4096;
    static constexpr int kMaxTemplateInstantiations = 100000;
    // Messages logged by one parse beyond this count are dropped, after one warning saying so (the first
    // error still goes through).
    static constexpr int kMaxMessages = 10000;
    // An attribute or variable value longer than this after substitution refuses its element.
    static constexpr int kMaxValueLength = 65536;

    // Makes the parser count its elements and attribute bytes against the given budget (not owned) instead
    // of its own; for the parsers that replay collection items, which never run Parse. Null goes back to the
    // parser's own budget.
    void ShareBudget(CParseBudget* budget) { m_pBudget = budget != nullptr ? budget : &m_ownBudget; }
    // The parser's own budget, whose limits a test harness may lower.
    CParseBudget& GetOwnBudget() { return m_ownBudget; }
    // The budget the parser counts against, with what was spent of it: the parser's own keeps what its last
    // parse spent until the next parse begins.
    const CParseBudget& GetBudget() const { return *m_pBudget; }

private:
    class CSaxHandler;
    class CXmlReader;
    friend class CSaxHandler;

    struct CLocalVariable
    {
        int32_t depth;
        Core::CCharString name;
    };

    void RegisterReservedElements();
    void RegisterStart(const char* name,
                       bool (CSkinParser::*method)(const Containers::IConstNamedAttributes&));
    void RegisterEnd(const char* name, bool (CSkinParser::*method)());

    bool BeginParse();
    void EndParse(bool initialised);
    void ResetParseState();
    bool ParseFile(const char* path);
    bool ReadFile(const char* path);

    bool DispatchStart(const char* name, Containers::INamedAttributes& attributes);
    // Counts one element against the budget; false, with the message when the budget runs out, once it is
    // spent.
    bool ChargeElement();
    // Substitutes the variables in the attribute values; false, with an error, when a value ends up longer
    // than kMaxValueLength or the values of the parse exceed their budget.
    bool SubstituteVariables(const char* name, Containers::INamedAttributes& attributes);
    bool DispatchEnd(const char* name);
    bool IsDefinitionUsable(const char* name) const;
    // Whether the end of the element closing the current level reaches its end handler.
    bool IsEndHandled(const char* name);
    void RemoveExpiredLocalVariables();
    void DestroyTemplateInstances();

    bool OnIncludeStart(const Containers::IConstNamedAttributes& attributes);
    bool OnIncludeOnceStart(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineStart(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineEnd();
    bool OnUndefineStart(const Containers::IConstNamedAttributes& attributes);
    bool OnUndefineEnd();
    bool OnTemplateStart(const Containers::IConstNamedAttributes& attributes);
    bool OnTemplateEnd();
    bool OnVariableStart(const Containers::IConstNamedAttributes& attributes);
    bool OnLocalVariableStart(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatStart(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatEnd();
    bool OnScriptStart(const Containers::IConstNamedAttributes& attributes);

    // The attribute as a whole base-10 int32, else as a constant formula with a finite int32 result; false,
    // with an error, otherwise.
    bool ReadIntOrFormulaAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                   int32_t& out);
    void ReplayRepeatIteration(IParsedTemplate& body, const char* indexName, const char* indexValue);
    char* ResolvePath(const Containers::IConstNamedAttributes& attributes, const char* name) const;
    // The variant search over the first count parts: the longest join that names an attribute whose file,
    // with the remaining parts inserted, exists.
    char* FindVariant(const Containers::IConstNamedAttributes& attributes, const CTextParts& parts,
                      int count);
    char* ResolveJoined(const Containers::IConstNamedAttributes& attributes, const CTextParts& parts,
                        const CTextParts& suffixParts) const;

    void Log(int type, const char* text) { m_log.AddMessage(type, text, 0); }
    void Log(int type, const Core::CCharString& text) { Log(type, text.GetText()); }

    std::unordered_map<std::string, bool> m_fileExists;
    std::unordered_map<std::string, std::unique_ptr<CStartCommand>> m_startHandlers;
    std::unordered_map<std::string, std::unique_ptr<CEndCommand>> m_endHandlers;
    // The owner's log behind the per-parse message limit; every message of the parse goes through it.
    CLimitedMessageLog m_log;
    bool m_success = true;
    Core::CCharString m_elementName;
    bool m_rootSeen = false;
    CDefineParser m_defineParser;
    CTemplateParser m_templateParser;
    CTemplateParser m_repeatParser;
    int32_t m_repeatCount = 0;
    int32_t m_repeatStart = 0;
    Core::CCharString m_repeatIndexList;
    Core::CCharString m_repeatIndexName;
    bool m_repeatActive = false;
    std::unique_ptr<CTemplateParser> m_pRecorder;
    Containers::INamedAttributes* m_pRecordedAttributes = nullptr;
    int32_t m_recorderNesting = 0;
    bool m_inDefine = false;
    bool m_inUndefine = false;
    bool m_inTemplate = false;
    // The reader of the file being read, with its locator; null outside a file.
    CSaxHandler* m_pCurrentReader = nullptr;
    // The XML readers by level of the files being read (an included file is read while the files that
    // include it wait): each is set up when its level is first reached and serves every later file of that
    // level, this parse's and the next ones', since setting one up costs more than reading a small file.
    std::vector<std::unique_ptr<CXmlReader>> m_xmlReaders;
    // Files being read at the moment, the level of the next one.
    size_t m_filesOpen = 0;
    Containers::CNamedAttributes m_variables;
    Core::CCharString m_rootElementName;
    Core::CCharString m_currentFile;
    Core::CCharString m_rootDirectory;
    std::set<std::string> m_includedOnce;
    // Normalised paths of the files being read, the outermost first.
    std::vector<std::string> m_openFiles;
    // Levels of the elements whose start the root check refused, innermost last.
    std::vector<int32_t> m_refusedElementDepths;
    std::vector<IParsedTemplateInstance*> m_templateInstances;
    std::vector<CLocalVariable> m_localVariables;
    int32_t m_depth = 0;
    int m_filesRead = 0;
    int m_templateInstantiations = 0;
    CParseBudget m_ownBudget;
    CParseBudget* m_pBudget = &m_ownBudget;
    // Elements refused because the budget was spent, whose ends are still to come: those ends are dropped.
    int m_refusedOpen = 0;
    // Set by a definition's re-dispatch, whose element was already counted.
    bool m_redispatching = false;
    bool m_holdsXmlLibrary = false;
    bool m_stopReading = false;
    CPublicState m_publicState;
};

} // namespace Orvik::SkinEngine
