#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/events/Command.h"
#include "core/log/MessageLog.h"
#include "core/strings/CharString.h"
#include "core/values/Enable.h"
#include "core/values/RefreshTime.h"
#include "datamodel/converters/ParamValueToText.h"
#include "datamodel/descriptions/ObjectInfo.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/Reverse.h"
#include "skin/language/SkinParser.h"
#include "skin/language/model/SkinModel.h"

#include <memory>
#include <vector>

namespace Orvik::SkinEngine
{

class CSkinCollection;
class CForEachSkinCollection;
class ISkinCollectionItemFactory;

// Builds the objects that a model text (the MODEL element of a model file or of a skin) declares into a
// skin model: parameters, curves, surfaces, strings, formula and time objects, links, connections and
// collections. Only objects whose id the model's exposure requests are created; references between
// objects are queued as deferred commands and resolved when MODEL ends, so declarations may come in any
// order. With a target model, every created object is also published into the target when MODEL ends.
//
// Neither the log, the parser nor the models are owned; all must outlive the factory. The parser owns the
// handler commands the factory registers on it. Runs synchronously on the parsing thread; takes no lock.
class CSkinModelFactory
{
public:
    using CStartHandler = bool (CSkinModelFactory::*)(const Containers::IConstNamedAttributes&);
    using CEndHandler = bool (CSkinModelFactory::*)();

    // Registers the full-pass element table on the parser at once, so that a factory built over a skin
    // parser handles the model elements inside the skin.
    CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model, ISkinModel* target);
    // Destroys the queued commands without running them; the created objects stay in the model.
    virtual ~CSkinModelFactory();

    CSkinModelFactory(const CSkinModelFactory&) = delete;
    CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;

    void SetTargetModel(ISkinModel* target);

    // The pre-parse pass: records every name the file needs in the exposure; false when the pass failed.
    bool PreParse(const char* path);
    // The full pass. Without an earlier successful pre-parse and with preParse set, pre-parses first;
    // otherwise requests every object ("*").
    bool Parse(const char* path, bool preParse);

    bool OnModelStart(const Containers::IConstNamedAttributes& attributes);
    bool OnModelEnd();

    // Requests the attribute's value (when present) from the exposure.
    void ExposeIdAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);
    void AddPersistentId(const char* id);
    // Hand the item factory to the pending collection of that kind, or destroy it when none is pending;
    // taken, when given, tells which happened.
    bool SetCollectionItemFactory(ISkinCollectionItemFactory* itemFactory, bool* taken = nullptr);
    bool SetForEachItemFactory(ISkinCollectionItemFactory* itemFactory, bool* taken = nullptr);

    // Empties the id lists, forgets the pre-parse and destroys the queued commands without running them.
    void Reset();

    void RegisterElementHandlers();
    void RegisterPreParseHandlers();

    // Appends a command to the link step of the model's end (run in order, each after the whole model was
    // read; the factory owns it).
    void AddLinkCommand(Core::TIReturnCommand<bool>* command) { QueueLink(command); }
    // The dictionary that link commands look ids up in.
    ISkinDynamicObjectsDictionary* GetDictionary() const { return m_dictionary; }

    // Helpers shared by the element handlers.
    void ReadPersistenceAttributes(const char* id, const Containers::IConstNamedAttributes& attributes);
    void ExposeIdList(const char* text);
    bool ReadLinkEnds(const Containers::IConstNamedAttributes& attributes, Core::CCharString& from,
                      Core::CCharString& to);
    bool ReadConnectionEnds(const Containers::IConstNamedAttributes& attributes, Core::CCharString& id1,
                            Core::CCharString& id2);
    bool ReadEnabledAttribute(Core::IEnable& owner, const Containers::IConstNamedAttributes& attributes,
                              const char* prefix);
    bool ReadReverseAttribute(DataModel::IReverse& owner, const Containers::IConstNamedAttributes& attributes,
                              const char* prefix);
    bool ReadRefreshTimeAttribute(Core::IRefreshTime& owner,
                                  const Containers::IConstNamedAttributes& attributes, const char* name);
    bool ReadObjectInfo(DataModel::Objects::IObjectInfo& info,
                        const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadParamInfo(DataModel::Objects::CParamInfo& info,
                       const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadValueFormat(DataModel::Objects::CParamValueToText& converter,
                         const Containers::IConstNamedAttributes& attributes);

private:
    class CElementTable;

    void RegisterStart(const char* name, CStartHandler handler);
    void RegisterEnd(const char* name, CEndHandler handler);
    void Log(int type, const char* text);
    void Log(int type, const Core::CCharString& text) { Log(type, text.GetText()); }
    ISkinModel* GetParentModel() { return m_target != nullptr ? m_target : m_model; }
    void QueueLink(Core::TIReturnCommand<bool>* command) { m_linkCommands.push_back(command); }
    // Runs and destroys every command of the list; the AND of their results.
    static bool RunCommands(std::vector<Core::TIReturnCommand<bool>*>& commands);

    // Pre-parse pass.
    bool PreRequestObject(const Containers::IConstNamedAttributes& attributes);
    bool PreParamFromParam(const Containers::IConstNamedAttributes& attributes);
    bool PreCurveValueParam(const Containers::IConstNamedAttributes& attributes);
    bool PreSurfaceFromCurve(const Containers::IConstNamedAttributes& attributes);
    bool PreSurfaceValueParam(const Containers::IConstNamedAttributes& attributes);
    bool PreFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool PreFormulaCurve(const Containers::IConstNamedAttributes& attributes);
    bool PreFormulaSurface(const Containers::IConstNamedAttributes& attributes);
    bool PreIdLists(const Containers::IConstNamedAttributes& attributes);
    bool PreLink(const Containers::IConstNamedAttributes& attributes);
    bool PreMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool PreConnection(const Containers::IConstNamedAttributes& attributes);
    bool PreCollectionStart(const Containers::IConstNamedAttributes& attributes);
    bool PreCollectionEnd();
    bool PreForEachEnd();
    bool PreReplayBody(bool forEach);

    // Full pass: id lists.
    bool OnPersistentIds(const Containers::IConstNamedAttributes& attributes);
    bool OnExposedIds(const Containers::IConstNamedAttributes& attributes);

    // Full pass: object elements.
    bool OnParam(const Containers::IConstNamedAttributes& attributes);
    bool OnFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool OnFormulaCurve(const Containers::IConstNamedAttributes& attributes);
    bool OnFormulaSurface(const Containers::IConstNamedAttributes& attributes);
    bool OnCurve(const Containers::IConstNamedAttributes& attributes);
    bool OnString(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveValueParam(const Containers::IConstNamedAttributes& attributes);
    bool OnSurfaceValueParam(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveFromParamOverTime(const Containers::IConstNamedAttributes& attributes);
    bool OnSurfaceFromCurveOverTime(const Containers::IConstNamedAttributes& attributes);
    bool OnParamAnimator(const Containers::IConstNamedAttributes& attributes);

    // Full pass: links and collections.
    bool OnParamLink(const Containers::IConstNamedAttributes& attributes);
    bool OnParamConnection(const Containers::IConstNamedAttributes& attributes);
    bool OnParamToStringLink(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveLink(const Containers::IConstNamedAttributes& attributes);
    bool OnStringLink(const Containers::IConstNamedAttributes& attributes);
    bool OnParamAnimatedLink(const Containers::IConstNamedAttributes& attributes);
    bool OnParamMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool OnStringMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool OnCollectionStart(const Containers::IConstNamedAttributes& attributes);
    bool OnForEachStart(const Containers::IConstNamedAttributes& attributes);
    bool OnCollectionEnd();
    bool OnForEachEnd();

    template <class Link>
    bool SetUpMultipleLink(const Containers::IConstNamedAttributes& attributes, Link& link);
    template <class Link>
    bool SetUpSingleLink(const Containers::IConstNamedAttributes& attributes, Link*& link);
    template <class Object> void QueueFormulaParameters(Object& object);
    template <class Object, class Build, class ReadInfo>
    bool OnFormulaElement(const Containers::IConstNamedAttributes& attributes, const char* kind,
                          int (ISkinModelExposure::*query)(const char*), Build build, ReadInfo readInfo);
    // The element's "id"; null, with the error "Cannot create <kind>, id field is empty.", when it is
    // missing or empty.
    const char* RequireId(const Containers::IConstNamedAttributes& attributes, const char* kind);
    // Publishes a boolean property parameter id + "." + name with two value texts over a getter and setter.
    template <class Owner>
    bool PublishBoolProperty(const char* id, const char* name, const char* texts, Owner* owner,
                             bool (Owner::*getter)() const, void (Owner::*setter)(bool));
    bool PublishCountProperty(const char* id, DataModel::ICollection& collection, int minCount, int maxCount,
                              int count);
    bool PublishConstCountProperty(const char* id, DataModel::IConstCollection& collection);
    bool PublishAlive();

    std::vector<Core::TIReturnCommand<bool>*> m_preLinkCommands;
    std::vector<Core::ICommand*> m_collectionCountCommands;
    std::vector<Core::TIReturnCommand<bool>*> m_linkCommands;
    Core::CCharString m_persistentIds;
    Core::CCharString m_exposedIds;
    Core::IMessageLog* m_log;
    CSkinParser* m_parser;
    ISkinModel* m_model;
    ISkinModel* m_target = nullptr;
    ISkinDynamicObjectsDictionary* m_dictionary = nullptr;
    ISkinModelExposure* m_exposure = nullptr;
    bool m_preParsed = false;
    CForEachSkinCollection* m_pendingForEach = nullptr;
    CSkinCollection* m_pendingCollection = nullptr;
    // Copies of collection attributes lent to the parser's recordings in the pre-parse pass; the parser
    // does not own them, and a recording that never ends (a file cut short) must not leak its copy.
    std::vector<std::unique_ptr<Containers::CNamedAttributes>> m_recordedAttributes;
};

} // namespace Orvik::SkinEngine
