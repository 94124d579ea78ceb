/*
 * Builds a skin model from a MODEL document through a parser that calls registered element
 * handlers. PreParse runs first and only collects names in the exposure: ids that links, formulas
 * and value objects refer to, plus objects marked persistent or exposed. The main pass then
 * creates each element's object only when its exposure mask is nonzero. Anything that refers to
 * another object by id is queued as a connect command instead of being resolved at once.
 * OnModelEnd runs the pre-link commands, then the collection counts, then the links, applies the
 * collected persistent and exposed id lists, and resets the factory. With a target model, ids
 * resolve in the target's dictionary and the new objects are copied into it.
 */
#include "skin/language/factory/SkinModelFactory.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/memory/DestroyAdapter.h"
#include "core/strings/CharStringTokenizer.h"
#include "skin/language/collections/ModelCollectionItemFactory.h"
#include "skin/language/collections/SkinCollection.h"
#include "skin/language/commands/ConnectCommand.h"
#include "skin/language/factory/ModelObjectTypes.h"
#include "skin/language/model/ModelAttributes.h"

#include <memory>

namespace Orvik::SkinEngine
{

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Containers::INamedAttributes;
using Core::CCharString;
using namespace DataModel::Objects;
using namespace ModelObjects;

namespace
{

// Passed as the type argument of IMessageLog::AddMessage.
enum EMessageType
{
    kError = 0,
    kWarning = 1,
    kInformation = 2,
};

// prefix + name, a null prefix counting as empty.
CCharString Prefixed(const char* prefix, const char* name)
{
    CCharString text(prefix);
    text.Append(name, false);
    return text;
}

// id + "." + name
CCharString PropertyName(const char* id, const char* name)
{
    CCharString text(id);
    text.Append(".", false);
    text.Append(name, false);
    return text;
}

// Treats a missing attribute and an empty one the same, so one test covers both.
bool IsEmpty(const char* text)
{
    return text == nullptr || *text == 0;
}

// Calls f(token) for every ";"-separated token of the text, empty tokens included.
template <class F> void ForEachToken(const char* text, F f)
{
    CCharString source(text);
    Core::CCharStringTokenizer tokens(source, ';');
    for (tokens.GetFirst(); !tokens.IsFinished(); tokens.GetNext())
        f(tokens.GetToken().GetText());
}

// A description for a published property: a float description with empty texts and range 0, then the
// fields given.
CParamInfo MakePropertyInfo(const char* name, int type, float min, float max, float defaultValue,
                            const char* texts, const char* unit)
{
    // Only the fields set below differ from this float starting point. The type is set last, after
    // range and default.
    CParamInfo info(kParamTypeFloat, "", "", "", nullptr, 0.0f, 0.0f, 0.0f);
    info.SetName(name);
    info.SetMin(min);
    info.SetMax(max);
    if (unit != nullptr)
        info.SetUnit(unit);
    // The ";"-separated texts, such as "running;paused", give the property a CEnumToText
    // value-to-text converter.
    if (texts != nullptr)
        info.SetValueToText(new CEnumToText(texts, 0), 1);
    info.SetDefault(defaultValue);
    info.SetType(type);
    return info;
}

// Deduces Target and Method from the arguments, so callers name only the command type.
template <class Command, class Target, class Method>
Command* MakeConnect(Target* target, Method method, ISkinDynamicObjectsDictionary* dictionary, const char* id)
{
    return new Command(target, method, dictionary, id);
}

} // namespace

// The target is set before anything else because it decides which dictionary and exposure the
// handlers use. The main-pass handlers are registered at once, but Parse replaces them again.
CSkinModelFactory::CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                                     ISkinModel* target)
    : m_log(log), m_parser(parser), m_model(model)
{
    SetTargetModel(target);
    RegisterElementHandlers();
}

CSkinModelFactory::~CSkinModelFactory()
{
    // Deletes any commands still queued, for example when a parse failed before the MODEL end.
    Reset();
}

void CSkinModelFactory::SetTargetModel(ISkinModel* target)
{
    m_target = target;
    // Without a target, the model's own dictionary and exposure are used. With one, every connect
    // command resolves ids in the target's dictionary, so links can reach objects the target
    // already holds.
    ISkinModel* source = target != nullptr ? target : m_model;
    m_dictionary = source->GetDictionary();
    m_exposure = source->GetExposure();
}

void CSkinModelFactory::Log(int type, const char* text)
{
    // Messages are dropped when no log was given.
    if (m_log != nullptr)
        m_log->AddMessage(type, text, 0);
}

void CSkinModelFactory::Reset()
{
    // Clears everything gathered for one model: the id lists, the pre-parse flag, the recorded
    // collection attributes and every queued command. It runs from the destructor and at the end
    // of OnModelEnd, so the factory can build another model afterwards.
    m_persistentIds.Assign("");
    m_exposedIds.Assign("");
    m_preParsed = false;
    m_recordedAttributes.clear();
    for (auto* command : m_preLinkCommands)
        delete command;
    m_preLinkCommands.clear();
    for (auto* command : m_collectionCountCommands)
        delete command;
    m_collectionCountCommands.clear();
    for (auto* command : m_linkCommands)
        delete command;
    m_linkCommands.clear();
}

void CSkinModelFactory::RegisterStart(const char* name, CStartHandler handler)
{
    // The handler command is bound to this factory, so the factory must stay alive for as long as
    // the parser may call the handlers.
    m_parser->RegisterStartElementHandler(
        name,
        new Core::TArgReturnCommand<CSkinModelFactory, bool, const IConstNamedAttributes&>(this, handler));
}

void CSkinModelFactory::RegisterEnd(const char* name, CEndHandler handler)
{
    m_parser->RegisterEndElementHandler(name,
                                        new Core::TReturnCommand<CSkinModelFactory, bool>(this, handler));
}

// ---------------------------------------------------------------------------------------------------------
// Passes

bool CSkinModelFactory::PreParse(const char* path)
{
    // Clearing the handlers first makes sure that only the pre-parse handlers run. m_preParsed
    // keeps the outcome, and Parse reads it.
    m_parser->ResetElementHandlers();
    m_parser->SetRootElementName("MODEL");
    Log(kInformation, "Pre-Parsing the model...");
    RegisterPreParseHandlers();
    m_preParsed = m_parser->Parse(path);
    return m_preParsed;
}

bool CSkinModelFactory::Parse(const char* path, bool preParse)
{
    // Worked example: Parse(path, true) on a fresh factory runs PreParse first and stops with an
    // error if it fails. Parse(path, false), or a call made after a successful PreParse, instead
    // adds the exposed name "*" and goes straight to the main pass.
    if (m_preParsed || !preParse)
        m_exposure->AddExposedName("*");
    else if (!PreParse(path))
    {
        Log(kError, "Fatal error: model parsing failed");
        return false;
    }
    Log(kInformation, "Parsing the model...");
    // The handlers are reset and registered again because PreParse replaced them with the
    // pre-parse set.
    m_parser->ResetElementHandlers();
    m_parser->SetRootElementName("MODEL");
    RegisterElementHandlers();
    if (!m_parser->Parse(path))
    {
        Log(kError, "Fatal error: model parsing failed");
        return false;
    }
    return true;
}

void CSkinModelFactory::RegisterPreParseHandlers()
{
    // Plain objects only request their own id. Elements that read other objects also request those
    // ids, so in the main pass their targets get a nonzero mask and are built.
    for (const char* name : {"PARAM", "CURVE", "STRING"})
        RegisterStart(name, &CSkinModelFactory::PreRequestObject);
    for (const char* name : {"PARAM_ANIMATOR", "CURVE_FROM_PARAM_OVER_TIME"})
        RegisterStart(name, &CSkinModelFactory::PreParamFromParam);
    RegisterStart("CURVE_VALUE_PARAM", &CSkinModelFactory::PreCurveValueParam);
    RegisterStart("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::PreSurfaceFromCurve);
    RegisterStart("SURFACE_VALUE_PARAM", &CSkinModelFactory::PreSurfaceValueParam);
    RegisterStart("FORMULA_PARAM", &CSkinModelFactory::PreFormulaParam);
    RegisterStart("FORMULA_CURVE", &CSkinModelFactory::PreFormulaCurve);
    RegisterStart("FORMULA_SURFACE", &CSkinModelFactory::PreFormulaSurface);
    for (const char* name : {"PERSISTENT_PARAMS", "PERSISTENT_OBJECTS", "EXPOSED_OBJECTS"})
        RegisterStart(name, &CSkinModelFactory::PreIdLists);
    for (const char* name :
         {"PARAM_LINK", "PARAM_TO_STRING_LINK", "CURVE_LINK", "STRING_LINK", "PARAM_ANIMATED_LINK"})
        RegisterStart(name, &CSkinModelFactory::PreLink);
    for (const char* name : {"PARAM_MULTI_LINK", "CURVE_MULTI_LINK", "STRING_MULTI_LINK"})
        RegisterStart(name, &CSkinModelFactory::PreMultiLink);
    RegisterStart("PARAM_CONNECTION", &CSkinModelFactory::PreConnection);
    // COLLECTION and FOREACH record their body the same way and differ only at the end. There
    // FOREACH adds one wildcard parameter for each source collection.
    RegisterStart("COLLECTION", &CSkinModelFactory::PreCollectionStart);
    RegisterStart("FOREACH", &CSkinModelFactory::PreCollectionStart);
    RegisterEnd("COLLECTION", &CSkinModelFactory::PreCollectionEnd);
    RegisterEnd("FOREACH", &CSkinModelFactory::PreForEachEnd);
}

void CSkinModelFactory::RegisterElementHandlers()
{
    // MODEL brackets the whole pass: its start applies refresh times and may publish "alive", and
    // its end runs every queued command.
    RegisterStart("MODEL", &CSkinModelFactory::OnModelStart);
    RegisterEnd("MODEL", &CSkinModelFactory::OnModelEnd);
    RegisterStart("PERSISTENT_PARAMS", &CSkinModelFactory::OnPersistentIds);
    RegisterStart("PERSISTENT_OBJECTS", &CSkinModelFactory::OnPersistentIds);
    RegisterStart("EXPOSED_OBJECTS", &CSkinModelFactory::OnExposedIds);
    RegisterStart("PARAM", &CSkinModelFactory::OnParam);
    RegisterStart("FORMULA_PARAM", &CSkinModelFactory::OnFormulaParam);
    RegisterStart("PARAM_ANIMATOR", &CSkinModelFactory::OnParamAnimator);
    RegisterStart("CURVE", &CSkinModelFactory::OnCurve);
    RegisterStart("FORMULA_CURVE", &CSkinModelFactory::OnFormulaCurve);
    RegisterStart("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::OnCurveFromParamOverTime);
    RegisterStart("CURVE_VALUE_PARAM", &CSkinModelFactory::OnCurveValueParam);
    RegisterStart("FORMULA_SURFACE", &CSkinModelFactory::OnFormulaSurface);
    RegisterStart("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::OnSurfaceFromCurveOverTime);
    RegisterStart("SURFACE_VALUE_PARAM", &CSkinModelFactory::OnSurfaceValueParam);
    RegisterStart("STRING", &CSkinModelFactory::OnString);
    RegisterStart("PARAM_LINK", &CSkinModelFactory::OnParamLink);
    RegisterStart("PARAM_TO_STRING_LINK", &CSkinModelFactory::OnParamToStringLink);
    RegisterStart("PARAM_MULTI_LINK", &CSkinModelFactory::OnParamMultiLink);
    RegisterStart("PARAM_CONNECTION", &CSkinModelFactory::OnParamConnection);
    RegisterStart("CURVE_LINK", &CSkinModelFactory::OnCurveLink);
    RegisterStart("CURVE_MULTI_LINK", &CSkinModelFactory::OnCurveMultiLink);
    RegisterStart("STRING_LINK", &CSkinModelFactory::OnStringLink);
    RegisterStart("STRING_MULTI_LINK", &CSkinModelFactory::OnStringMultiLink);
    RegisterStart("PARAM_ANIMATED_LINK", &CSkinModelFactory::OnParamAnimatedLink);
    RegisterStart("COLLECTION", &CSkinModelFactory::OnCollectionStart);
    RegisterStart("FOREACH", &CSkinModelFactory::OnForEachStart);
    RegisterEnd("COLLECTION", &CSkinModelFactory::OnCollectionEnd);
    RegisterEnd("FOREACH", &CSkinModelFactory::OnForEachEnd);
}

// ---------------------------------------------------------------------------------------------------------
// MODEL

bool CSkinModelFactory::OnModelStart(const IConstNamedAttributes& attributes)
{
    // The value -1 means "not given". A per-object "<id>_refresh_time" attribute wins over the
    // model-wide "refresh_time_ms". Worked example: meter_refresh_time="50" with
    // refresh_time_ms="20" gives "meter" 50 and every other refreshable object 20.
    const int defaultRefresh = Containers::GetIntAttribute(attributes, "refresh_time_ms", -1);
    ISkinDynamicObjectsDictionary* own = m_model->GetDictionary();
    std::unique_ptr<Containers::TIIterator<Runtime::IDynamicObject>> objects(own->GetIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> ids(own->GetIdIterator());
    // The object and id iterators advance in step and stop as soon as either one ends. Only
    // objects already in the model's own dictionary at MODEL start are visited.
    for (objects->First(), ids->First(); !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next())
    {
        Runtime::IDynamicObject* object = &objects->GetCurrentRef();
        // Objects without the IRefreshTime face are left alone.
        auto* refresh = GetObjectFace<Core::IRefreshTime>(*object);
        if (refresh == nullptr)
            continue;
        const int value = Containers::GetIntAttribute(
            attributes, Prefixed(ids->GetCurrent(), "_refresh_time").GetText(), -1);
        if (value != -1)
            refresh->SetRefreshTime(value);
        else if (defaultRefresh != -1)
            refresh->SetRefreshTime(defaultRefresh);
    }
    m_model->SetName(attributes.GetValue("id"));
    // "alive" is published only for a model built without a target, and only when the exposure
    // asks for it.
    if (m_target == nullptr && m_exposure->GetParamExposure("alive") != 0)
        PublishAlive();
    return true;
}

bool CSkinModelFactory::RunCommands(std::vector<Core::TIReturnCommand<bool>*>& commands)
{
    bool result = true;
    // Commands may queue nothing new here, but take the list first so a re-entrant run sees it empty.
    std::vector<Core::TIReturnCommand<bool>*> running;
    running.swap(commands);
    for (auto* command : running)
    {
        // Execute is evaluated before the previous result, so one failed command never stops the
        // later ones. Every command is deleted after its run.
        result = command->Execute() && result;
        delete command;
    }
    return result;
}

bool CSkinModelFactory::OnModelEnd()
{
    bool result = true;
    // With a target, every object of the own dictionary is added to the target's dictionary. A
    // failed Add makes the result false, but the remaining objects are still tried.
    if (m_target != nullptr)
    {
        ISkinDynamicObjectsDictionary* own = m_model->GetDictionary();
        ISkinDynamicObjectsDictionary* target = m_target->GetDictionary();
        std::unique_ptr<Containers::TIIterator<Runtime::IDynamicObject>> objects(own->GetIterator());
        std::unique_ptr<Containers::TIConstValueIterator<const char*>> ids(own->GetIdIterator());
        for (objects->First(), ids->First(); !objects->IsDone() && !ids->IsDone();
             objects->Next(), ids->Next())
            result = target->Add(ids->GetCurrent(), &objects->GetCurrentRef(), 0) && result;
    }
    // The order is fixed: foreach sources are attached first, then the collection counts are set,
    // and the links are resolved last.
    Log(kInformation, "Pre-Linking objects (managing dynamic collections)...");
    result = RunCommands(m_preLinkCommands) && result;
    Log(kInformation, "Setting up collections count...");
    std::vector<Core::ICommand*> counts;
    // The count commands return nothing, so they cannot affect the result.
    counts.swap(m_collectionCountCommands);
    for (Core::ICommand* command : counts)
    {
        command->Execute();
        delete command;
    }
    Log(kInformation, "Linking objects...");
    result = RunCommands(m_linkCommands) && result;
    Log(kInformation, "Storing objects information...");
    // An empty list is passed as null rather than as an empty text.
    ForEachToken(m_persistentIds.GetLength() > 0 ? m_persistentIds.GetText() : nullptr,
                 [this](const char* id)
                 {
                     // With a target, an id must become persistent in both the own model and the
                     // target. A failure only logs a warning and leaves the result unchanged.
                     bool made = m_model->MakePersistent(id, 1);
                     if (made && m_target != nullptr)
                         made = m_target->MakePersistent(id, 1);
                     if (!made)
                         Log(kWarning, Prefixed(id, ": cannot make object persistent (already persistent or "
                                                    "unknown object)."));
                 });
    ForEachToken(m_exposedIds.GetLength() > 0 ? m_exposedIds.GetText() : nullptr,
                 [this](const char* id)
                 {
                     // Failures here only log a warning, just as for persistence.
                     if (!m_model->ExposeObject(id))
                         Log(kWarning,
                             Prefixed(id, ": cannot expose object (already exposed or unknown object)."));
                 });
    Log(kInformation, "Cleaning...");
    // The factory is reset before the model is enabled. The model is enabled even when some step
    // above failed.
    Reset();
    m_model->Enable(true);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Shared helpers

void CSkinModelFactory::ExposeIdAttribute(const IConstNamedAttributes& attributes, const char* name)
{
    // A missing attribute adds nothing.
    const char* value = attributes.GetValue(name);
    if (value != nullptr)
        m_exposure->AddExposedName(value);
}

// Keeps a ";"-joined list, and id may itself be a list. Worked example: "a", then "b;c", gives
// "a;b;c".
void CSkinModelFactory::AddPersistentId(const char* id)
{
    if (m_persistentIds.GetLength() > 0)
        m_persistentIds.Append(";", false);
    m_persistentIds.Append(id, false);
}

// The item factory goes to the pending collection exactly once, and the pending pointer is then
// cleared. Without a pending collection the item factory is deleted, so the caller must not use it
// afterwards. taken tells which of the two happened, and the call always returns true.
bool CSkinModelFactory::SetCollectionItemFactory(ISkinCollectionItemFactory* itemFactory, bool* taken)
{
    if (taken != nullptr)
        *taken = m_pendingCollection != nullptr;
    if (m_pendingCollection != nullptr)
    {
        CSkinCollection* collection = m_pendingCollection;
        m_pendingCollection = nullptr;
        collection->SetItemFactory(itemFactory);
    }
    else
        delete itemFactory;
    return true;
}

// Same hand-over as SetCollectionItemFactory, but for the pending foreach collection.
bool CSkinModelFactory::SetForEachItemFactory(ISkinCollectionItemFactory* itemFactory, bool* taken)
{
    if (taken != nullptr)
        *taken = m_pendingForEach != nullptr;
    if (m_pendingForEach != nullptr)
    {
        CForEachSkinCollection* collection = m_pendingForEach;
        m_pendingForEach = nullptr;
        collection->SetItemFactory(itemFactory);
    }
    else
        delete itemFactory;
    return true;
}

// Only records the id. OnModelEnd applies both lists after all links have run.
void CSkinModelFactory::ReadPersistenceAttributes(const char* id, const IConstNamedAttributes& attributes)
{
    if (Containers::IsAttributeEqual(attributes, "persistent", "true"))
        AddPersistentId(id);
    if (Containers::IsAttributeEqual(attributes, "exposed", "true"))
    {
        if (m_exposedIds.GetLength() > 0)
            m_exposedIds.Append(";", false);
        m_exposedIds.Append(id, false);
    }
}

void CSkinModelFactory::ExposeIdList(const char* text)
{
    // A null list is ignored. Every token, empty ones included, is added as an exposed name.
    if (text == nullptr)
        return;
    ForEachToken(text, [this](const char* id) { m_exposure->AddExposedName(id); });
}

namespace
{
bool ReadEnds(const IConstNamedAttributes& attributes, const char* firstName, const char* secondName,
              CCharString& first, CCharString& second, const char* what, const char* element,
              CCharString& error)
{
    first.Assign(attributes.GetValue(firstName));
    second.Assign(attributes.GetValue(secondName));
    // Both ends must be present and non-empty. Worked example: from="a" with no "to" gives
    // "<element>: invalid link, missing to attribute.". If the first end is missing while the
    // second is present, the message names the first; if both are missing, it names the second.
    if (first.GetLength() > 0 && second.GetLength() > 0)
        return true;
    error.Assign(element);
    error.Append(": invalid ", false);
    error.Append(what, false);
    error.Append(", missing ", false);
    error.Append(attributes.GetValue(secondName) != nullptr ? firstName : secondName, false);
    error.Append(" attribute.", false);
    return false;
}
} // namespace

// The error message starts with the name of the element currently being parsed, then goes to the
// log.
bool CSkinModelFactory::ReadLinkEnds(const IConstNamedAttributes& attributes, CCharString& from,
                                     CCharString& to)
{
    CCharString error;
    if (ReadEnds(attributes, "from", "to", from, to, "link", m_parser->GetCurrentElementName(), error))
        return true;
    Log(kError, error);
    return false;
}

bool CSkinModelFactory::ReadConnectionEnds(const IConstNamedAttributes& attributes, CCharString& id1,
                                           CCharString& id2)
{
    CCharString error;
    if (ReadEnds(attributes, "id1", "id2", id1, id2, "connection", m_parser->GetCurrentElementName(), error))
        return true;
    Log(kError, error);
    return false;
}

template <class Owner>
bool CSkinModelFactory::PublishBoolProperty(const char* id, const char* name, const char* texts, Owner* owner,
                                            bool (Owner::*getter)() const, void (Owner::*setter)(bool))
{
    // Nothing is published without an id, or when the exposure mask for "<id>.<name>" is 0; both
    // cases count as success. Worked example: id "rec" with name "paused" publishes "rec.paused"
    // as a bool whose default is the getter's current value.
    if (IsEmpty(id))
        return true;
    const CCharString fullName = PropertyName(id, name);
    const int mask = m_exposure->GetParamExposure(fullName.GetText());
    if (mask == 0)
        return true;
    auto* wrapper =
        new TBoolMemberWrapper<Owner>(owner, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr);
    wrapper->GetInfo().CopyFrom(MakePropertyInfo(fullName.GetText(), kParamTypeBool, 0.0f, 1.0f,
                                                 (owner->*getter)() ? 1.0f : 0.0f, texts, nullptr));
    return m_model->AddParamWrapper(fullName.GetText(), wrapper, mask, 1);
}

namespace
{
template <class Wrapper>
bool RegisterProperty(ISkinModel& model, ISkinModelExposure& exposure, const char* fullName,
                      Wrapper* (*make)(void*), void* context, const CParamInfo& info)
{
    const int mask = exposure.GetParamExposure(fullName);
    if (mask == 0)
        return true;
    Wrapper* wrapper = make(context);
    wrapper->GetInfo().CopyFrom(info);
    return model.AddParamWrapper(fullName, wrapper, mask, 1);
}
} // namespace

bool CSkinModelFactory::ReadEnabledAttribute(Core::IEnable& owner, const IConstNamedAttributes& attributes,
                                             const char* prefix)
{
    // The owner stays enabled unless the attribute is exactly "false", so a missing attribute
    // means enabled. A prefix such as "x_" reads "x_enabled" and publishes "<id>.x_enabled".
    owner.Enable(!Containers::IsAttributeEqual(attributes, Prefixed(prefix, "enabled").GetText(), "false"));
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
        return true;
    const CCharString fullName = PropertyName(id, Prefixed(prefix, "enabled").GetText());
    const int mask = m_exposure->GetParamExposure(fullName.GetText());
    if (mask == 0)
        return true;
    auto* wrapper =
        new CEnableWrapper(CEnableAccess(owner), &CEnableAccess::IsEnabled, &CEnableAccess::Enable);
    wrapper->GetInfo().CopyFrom(MakePropertyInfo(fullName.GetText(), kParamTypeBool, 0.0f, 1.0f,
                                                 owner.IsEnabled() ? 1.0f : 0.0f, "disabled;enabled",
                                                 nullptr));
    return m_model->AddParamWrapper(fullName.GetText(), wrapper, mask, 1);
}

bool CSkinModelFactory::ReadReverseAttribute(DataModel::IReverse& owner,
                                             const IConstNamedAttributes& attributes, const char* prefix)
{
    // Reverse is on only when the attribute is exactly "true".
    owner.SetReverse(Containers::IsAttributeEqual(attributes, Prefixed(prefix, "reverse").GetText(), "true"));
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
        return true;
    const CCharString fullName = PropertyName(id, Prefixed(prefix, "reverse").GetText());
    const int mask = m_exposure->GetParamExposure(fullName.GetText());
    if (mask == 0)
        return true;
    auto* wrapper =
        new CReverseWrapper(CReverseAccess(owner), &CReverseAccess::IsReverse, &CReverseAccess::SetReverse);
    wrapper->GetInfo().CopyFrom(MakePropertyInfo(fullName.GetText(), kParamTypeBool, 0.0f, 1.0f,
                                                 owner.IsReverse() ? 1.0f : 0.0f, "normal;reverse", nullptr));
    return m_model->AddParamWrapper(fullName.GetText(), wrapper, mask, 1);
}

bool CSkinModelFactory::ReadRefreshTimeAttribute(Core::IRefreshTime& owner,
                                                 const IConstNamedAttributes& attributes, const char* name)
{
    // A missing attribute keeps the owner's current refresh time. The published property uses the
    // value from before the attribute was applied as its default, with a range of 0 to 1000000 ms.
    if (name == nullptr)
        name = "refresh_time_ms";
    const int before = owner.GetRefreshTime();
    owner.SetRefreshTime(Containers::GetIntAttribute(attributes, name, before));
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
        return true;
    const CCharString fullName = PropertyName(id, name);
    const int mask = m_exposure->GetParamExposure(fullName.GetText());
    if (mask == 0)
        return true;
    auto* wrapper = new CRefreshTimeWrapper(CRefreshTimeAccess(owner), &CRefreshTimeAccess::GetRefreshTime,
                                            &CRefreshTimeAccess::SetRefreshTime);
    wrapper->GetInfo().CopyFrom(MakePropertyInfo(fullName.GetText(), kParamTypeInt, 0.0f, 1000000.0f,
                                                 static_cast<float>(before), nullptr, "ms"));
    return m_model->AddParamWrapper(fullName.GetText(), wrapper, mask, 1);
}

bool CSkinModelFactory::PublishCountProperty(const char* id, DataModel::ICollection& collection, int minCount,
                                             int maxCount, int count)
{
    // The published count uses the collection's own range, and its default is the count that will
    // be applied at model end.
    if (IsEmpty(id))
        return true;
    const CCharString fullName = PropertyName(id, "count");
    const int mask = m_exposure->GetParamExposure(fullName.GetText());
    if (mask == 0)
        return true;
    auto* wrapper = new CCountWrapper(CCountAccess(collection, &collection.GetCountChangedEvent()),
                                      &CCountAccess::GetCount, &CCountAccess::SetCount);
    wrapper->GetInfo().CopyFrom(MakePropertyInfo(fullName.GetText(), kParamTypeInt,
                                                 static_cast<float>(minCount), static_cast<float>(maxCount),
                                                 static_cast<float>(count), nullptr, nullptr));
    return m_model->AddParamWrapper(fullName.GetText(), wrapper, mask, 1);
}

bool CSkinModelFactory::PublishConstCountProperty(const char* id, DataModel::IConstCollection& collection)
{
    // This count is read-only and is added as a const wrapper, with a float range up to
    // 2147483648.
    if (IsEmpty(id))
        return true;
    const CCharString fullName = PropertyName(id, "count");
    const int mask = m_exposure->GetParamExposure(fullName.GetText());
    if (mask == 0)
        return true;
    auto* wrapper = new CConstCountWrapper(CConstCountAccess(collection, &collection.GetCountChangedEvent()),
                                           &CConstCountAccess::GetCount);
    wrapper->GetInfo().CopyFrom(MakePropertyInfo(fullName.GetText(), kParamTypeInt, 0.0f, 2147483648.0f,
                                                 static_cast<float>(collection.GetCount()), nullptr,
                                                 nullptr));
    return m_model->AddConstParamWrapper(fullName.GetText(), wrapper, mask, 1);
}

// No exposure check is made here, because the caller checks the "alive" mask first. The property
// starts at 0, "asleep", and is added with the fixed mask 7.
bool CSkinModelFactory::PublishAlive()
{
    auto* wrapper = new CAliveWrapper(CConstEnableAccess(*m_model), &CConstEnableAccess::IsEnabled);
    wrapper->GetInfo().CopyFrom(
        MakePropertyInfo("alive", kParamTypeBool, 0.0f, 1.0f, 0.0f, "asleep;alive", nullptr));
    return m_model->AddConstParamWrapper("alive", wrapper, 7, 1);
}

bool CSkinModelFactory::ReadObjectInfo(IObjectInfo& info, const IConstNamedAttributes& attributes,
                                       const char* prefix)
{
    // With a prefix, "x_" reads "x_name" and "x_comment".
    info.SetName(attributes.GetValue(Prefixed(prefix, "name").GetText()));
    info.SetComment(attributes.GetValue(Prefixed(prefix, "comment").GetText()));
    return true;
}

bool CSkinModelFactory::ReadParamInfo(CParamInfo& info, const IConstNamedAttributes& attributes,
                                      const char* prefix)
{
    const CCharString typeName = Prefixed(prefix, "type");
    // The type comes first because a bool type resets the range to 0..1, which explicit min and
    // max attributes may then override. Any attribute that is missing keeps the info's current
    // value.
    info.SetType(GetValueTypeAttribute(attributes, typeName.GetText()));
    if (info.GetType() == kParamTypeBool)
    {
        info.SetMin(0.0f);
        info.SetMax(1.0f);
    }
    const CCharString maxName = Prefixed(prefix, "max");
    // Whether max was given is noted before SetMax changes it. The mismatch warning below only
    // applies when max was given explicitly.
    const bool hasMax = attributes.GetValue(maxName.GetText()) != nullptr;
    info.SetMax(Containers::GetFloatAttribute(attributes, maxName.GetText(), info.GetMax()));
    info.SetMin(Containers::GetFloatAttribute(attributes, Prefixed(prefix, "min").GetText(), info.GetMin()));
    info.SetDefault(
        Containers::GetFloatAttribute(attributes, Prefixed(prefix, "default").GetText(), info.GetDefault()));
    info.SetUnit(attributes.GetValue(Prefixed(prefix, "unit").GetText()));
    ReadObjectInfo(info, attributes, prefix);

    bool result = true;
    const char* values = attributes.GetValue(Prefixed(prefix, "enum_values").GetText());
    if (Containers::IsAttributeEqual(attributes, typeName.GetText(), "enumeration") && values != nullptr)
    {
        // The number of ';' characters is counted, so the maximum becomes min + n. Worked example:
        // "off;low;high" with min 0 gives n = 2, so the range is 0..2 for three values. A trailing
        // ';' counts as one more.
        int n = 0;
        for (const char* c = values; *c != 0; ++c)
            n += *c == ';' ? 1 : 0;
        if (hasMax && info.GetMax() - info.GetMin() != static_cast<float>(n))
            Log(kWarning,
                "the number of values in the enumeration list is different from specified min/max range");
        info.SetMax(info.GetMin() + static_cast<float>(n));
        auto* names = new CParamTextEnumValueBuilderString(&info);
        names->SetName("Enum Values");
        names->SetValue(values);
        // The string id is "<id><prefix>.enum_values", with no separator before the prefix. Worked
        // example: id "c" with prefix "x_" gives "cx_.enum_values".
        CCharString stringId(attributes.GetValue("id"));
        stringId.Append(prefix, false);
        stringId.Append(".enum_values", false);
        result = m_model->AddString(stringId.GetText(), names, 7, 1);
    }
    return result;
}

bool CSkinModelFactory::ReadValueFormat(CParamValueToText& converter, const IConstNamedAttributes& attributes)
{
    const char* valueFormat = attributes.GetValue("value_format");
    if (valueFormat != nullptr)
    {
        // Worked example: value_format "5.2" becomes "%5.2f". That text must pass both the local
        // grammar check and the converter's own check; otherwise the converter keeps its format
        // and a warning is logged.
        CCharString format("%");
        format.Append(valueFormat, false);
        format.Append("f", false);
        if (IsValidValueFormat(valueFormat) && CParamValueToText::IsValidFormat(format.GetText()))
            converter.SetFormat(format.GetText());
        else
        {
            CCharString warning(m_parser->GetCurrentElementName());
            warning.Append(", '", false);
            warning.Append(valueFormat, false);
            warning.Append("' : Invalid value format. Using default.", false);
            Log(kWarning, warning);
        }
    }
    const char* content = attributes.GetValue("content");
    if (content != nullptr)
        converter.SetContent(content);
    converter.SetValueSuffix(Containers::IsAttributeEqual(attributes, "value_suffix", "true"));
    // When significant_digits is missing, -1 is passed.
    converter.SetSignificantDigits(Containers::GetIntAttribute(attributes, "significant_digits", -1));
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Pre-parse handlers

namespace
{
bool IsPersistentOrExposed(const IConstNamedAttributes& attributes)
{
    return Containers::IsAttributeEqual(attributes, "persistent", "true") ||
           Containers::IsAttributeEqual(attributes, "exposed", "true");
}
} // namespace

bool CSkinModelFactory::PreRequestObject(const IConstNamedAttributes& attributes)
{
    // A plain object requests its own id only when it is marked persistent or exposed. Otherwise
    // it is built only if another element or the exposure asks for it.
    if (IsPersistentOrExposed(attributes))
        ExposeIdAttribute(attributes, "id");
    return true;
}

bool CSkinModelFactory::PreParamFromParam(const IConstNamedAttributes& attributes)
{
    // The source parameter is requested so that it is built in the main pass and the queued
    // connect can find it.
    ExposeIdAttribute(attributes, "param_id");
    return PreRequestObject(attributes);
}

bool CSkinModelFactory::PreCurveValueParam(const IConstNamedAttributes& attributes)
{
    ExposeIdAttribute(attributes, "curve_id");
    ExposeIdAttribute(attributes, "x_param_id");
    return PreRequestObject(attributes);
}

bool CSkinModelFactory::PreSurfaceFromCurve(const IConstNamedAttributes& attributes)
{
    ExposeIdAttribute(attributes, "curve_id");
    return PreRequestObject(attributes);
}

bool CSkinModelFactory::PreSurfaceValueParam(const IConstNamedAttributes& attributes)
{
    ExposeIdAttribute(attributes, "surface_id");
    ExposeIdAttribute(attributes, "x_param_id");
    ExposeIdAttribute(attributes, "y_param_id");
    return PreRequestObject(attributes);
}

namespace
{
template <class Fn>
void RequestFormulaNames(const Math::TIParametrizedFunction<Fn>& function, ISkinModelExposure& exposure)
{
    using Names = Containers::TIConstValueIterator<const char*>;
    // Every name the formula uses, whether a parameter, a curve or a surface, is requested. Each
    // iterator is deleted after its loop.
    for (Names* raw : {function.GetParameterNames(), function.GetFunctionParameterNames(),
                       function.GetBinaryFunctionParameterNames()})
    {
        std::unique_ptr<Names> names(raw);
        for (names->First(); !names->IsDone(); names->Next())
            exposure.AddExposedName(names->GetCurrent());
    }
}
} // namespace

template <class Fn, class Build>
static bool PreFormula(const IConstNamedAttributes& attributes, ISkinModelExposure& exposure, Build build)
{
    // An element without an id is skipped. A formula that does not build makes this handler return
    // false.
    if (IsEmpty(attributes.GetValue("id")))
        return true;
    std::unique_ptr<Math::TIParametrizedFunction<Fn>> function(build(attributes.GetValue("formula")));
    if (!function)
        return false;
    RequestFormulaNames(*function, exposure);
    if (IsPersistentOrExposed(attributes))
        exposure.AddExposedName(attributes.GetValue("id"));
    return true;
}

bool CSkinModelFactory::PreFormulaParam(const IConstNamedAttributes& attributes)
{
    return PreFormula<Math::IConstant>(attributes, *m_exposure,
                                       [](const char* formula)
                                       { return Math::BuildParametrizedConstantFormula(formula); });
}

bool CSkinModelFactory::PreFormulaCurve(const IConstNamedAttributes& attributes)
{
    return PreFormula<Math::IFunction>(attributes, *m_exposure,
                                       [](const char* formula)
                                       { return Math::BuildParametrizedFunctionFormula(formula, "x"); });
}

bool CSkinModelFactory::PreFormulaSurface(const IConstNamedAttributes& attributes)
{
    return PreFormula<Math::IBinaryFunction>(
        attributes, *m_exposure,
        [](const char* formula) { return Math::BuildParametrizedBinaryFunctionFormula(formula, "x", "y"); });
}

bool CSkinModelFactory::PreIdLists(const IConstNamedAttributes& attributes)
{
    // Both lists are requested whatever the element is, so a param_ids list on PERSISTENT_OBJECTS
    // also counts.
    ExposeIdList(attributes.GetValue("object_ids"));
    ExposeIdList(attributes.GetValue("param_ids"));
    return true;
}

bool CSkinModelFactory::PreLink(const IConstNamedAttributes& attributes)
{
    CCharString from;
    CCharString to;
    // Missing ends are logged, but the pre-pass still returns true and carries on.
    if (ReadLinkEnds(attributes, from, to))
    {
        m_exposure->AddExposedName(from.GetText());
        m_exposure->AddExposedName(to.GetText());
    }
    return true;
}

bool CSkinModelFactory::PreMultiLink(const IConstNamedAttributes& attributes)
{
    CCharString from;
    CCharString to;
    if (ReadLinkEnds(attributes, from, to))
    {
        // Multiple link ends are ";"-separated lists, so each id is requested on its own.
        ExposeIdList(from.GetText());
        ExposeIdList(to.GetText());
    }
    return true;
}

bool CSkinModelFactory::PreConnection(const IConstNamedAttributes& attributes)
{
    CCharString id1;
    CCharString id2;
    if (ReadConnectionEnds(attributes, id1, id2))
    {
        m_exposure->AddExposedName(id1.GetText());
        m_exposure->AddExposedName(id2.GetText());
    }
    return true;
}

bool CSkinModelFactory::PreCollectionStart(const IConstNamedAttributes& attributes)
{
    // The copy lives on the heap under a unique_ptr, so its address stays valid when the vector
    // grows. StopRecording hands back the same pointer at the matching end, and that is how nested
    // recordings are told apart.
    m_recordedAttributes.push_back(std::make_unique<CNamedAttributes>(attributes));
    m_parser->StartRecording(m_recordedAttributes.back().get());
    return true;
}

bool CSkinModelFactory::PreCollectionEnd()
{
    return PreReplayBody(false);
}

bool CSkinModelFactory::PreForEachEnd()
{
    return PreReplayBody(true);
}

bool CSkinModelFactory::PreReplayBody(bool forEach)
{
    INamedAttributes* rawAttributes = nullptr;
    std::unique_ptr<IParsedTemplate> body(m_parser->StopRecording(&rawAttributes));
    std::unique_ptr<CNamedAttributes> attributes;
    // The attributes are matched by pointer and removed from the list, taking ownership for this
    // call.
    for (auto entry = m_recordedAttributes.begin(); entry != m_recordedAttributes.end(); ++entry)
    {
        if (entry->get() == rawAttributes)
        {
            attributes = std::move(*entry);
            m_recordedAttributes.erase(entry);
            break;
        }
    }
    // Without a body or matching attributes there is nothing to replay, and this is not an error.
    if (!body || !attributes)
        return true;
    const char* itemName = attributes->GetValue("item_name");
    if (itemName == nullptr)
        itemName = "item_id";
    const char* id = attributes->GetValue("id");
    CNamedAttributes parameters;
    // Worked example: id "tracks" with no item_name gives item_id = "tracks[*]". A null id gives
    // just "[*]".
    parameters.SetValue(itemName, Prefixed(id, "[*]").GetText());
    if (forEach)
    {
        const CCharString item(itemName);
        // For foreach, each source gets its own parameter. Worked example: collection_id "a;b"
        // adds a_item_id = "a[*]" and b_item_id = "b[*]".
        ForEachToken(attributes->GetValue("collection_id"),
                     [&](const char* source)
                     {
                         CCharString name(source);
                         name.Append("_", false);
                         name.AppendString(item, false);
                         parameters.SetValue(name.GetText(), Prefixed(source, "[*]").GetText());
                     });
    }
    // The body is instantiated with these parameters and resumed, so its recorded elements are
    // handled with the wildcard values.
    std::unique_ptr<IParsedTemplateInstance> rest(body->Instantiate(parameters, *m_parser));
    if (rest)
        rest->Resume();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Id lists

bool CSkinModelFactory::OnPersistentIds(const IConstNamedAttributes& attributes)
{
    // param_ids is preferred, and object_ids is read only when param_ids is missing. The whole
    // list is appended as it stands.
    const char* ids = attributes.GetValue("param_ids");
    if (ids == nullptr)
        ids = attributes.GetValue("object_ids");
    if (!IsEmpty(ids))
        AddPersistentId(ids);
    return true;
}

bool CSkinModelFactory::OnExposedIds(const IConstNamedAttributes& attributes)
{
    // The list is applied only at OnModelEnd, after all links have been made.
    const char* ids = attributes.GetValue("object_ids");
    if (!IsEmpty(ids))
    {
        if (m_exposedIds.GetLength() > 0)
            m_exposedIds.Append(";", false);
        m_exposedIds.Append(ids, false);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Object elements

const char* CSkinModelFactory::RequireId(const IConstNamedAttributes& attributes, const char* kind)
{
    // On an empty or missing id the error is logged and null is returned. Callers then return
    // false.
    const char* id = attributes.GetValue("id");
    if (!IsEmpty(id))
        return id;
    CCharString error("Cannot create ");
    error.Append(kind, false);
    error.Append(", id field is empty.", false);
    Log(kError, error);
    return nullptr;
}

bool CSkinModelFactory::OnParam(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "parameter");
    if (id == nullptr)
        return false;
    // An unexposed parameter is skipped as a success.
    const int mask = m_exposure->GetParamExposure(id);
    if (mask == 0)
        return true;
    auto* param = new CCaptureParam();
    // A failure to read the info is reported in the result, but the parameter is still added. Its
    // value starts at the default that was read.
    const bool result = ReadParamInfo(*param, attributes, nullptr);
    param->SetValue(param->GetDefault());
    // Persistence is recorded only after the parameter has been added.
    if (!m_model->AddParam(id, param, mask, 1))
        return false;
    ReadPersistenceAttributes(id, attributes);
    return result;
}

template <class Object> void CSkinModelFactory::QueueFormulaParameters(Object& object)
{
    using Names = Containers::TIConstValueIterator<const char*>;
    // One connect command is queued for each name, and it passes that name to the matching Connect
    // method. They all run at model end, when every referenced object exists.
    const auto& function = object.GetParametrizedFunction();
    std::unique_ptr<Names> params(function.GetParameterNames());
    for (params->First(); !params->IsDone(); params->Next())
        QueueLink(MakeConnect<TConnectByRefWithIdCommand<Object, KindTypes::ConstParamCapture>>(
            &object, &Object::ConnectParameter, m_dictionary, params->GetCurrent()));
    std::unique_ptr<Names> curves(function.GetFunctionParameterNames());
    for (curves->First(); !curves->IsDone(); curves->Next())
        QueueLink(MakeConnect<TConnectByRefWithIdCommand<Object, KindTypes::ConstCurveCapture>>(
            &object, &Object::ConnectFunctionParameter, m_dictionary, curves->GetCurrent()));
    std::unique_ptr<Names> surfaces(function.GetBinaryFunctionParameterNames());
    for (surfaces->First(); !surfaces->IsDone(); surfaces->Next())
        QueueLink(MakeConnect<TConnectByRefWithIdCommand<Object, KindTypes::ConstSurfaceCapture>>(
            &object, &Object::ConnectBinaryFunctionParameter, m_dictionary, surfaces->GetCurrent()));
}

namespace
{
// Reads an axis description straight into the axis, so that an enumeration string binds to the axis itself.
bool ReadAxis(CSkinModelFactory& factory, const IConstParamInfo& axis,
              const IConstNamedAttributes& attributes, const char* prefix)
{
    // The axis is handed out as const, but it is written through a cast. When it is not a
    // CParamInfo, the result is false and nothing is read.
    auto* info = dynamic_cast<CParamInfo*>(const_cast<IConstParamInfo*>(&axis));
    return info != nullptr && factory.ReadParamInfo(*info, attributes, prefix);
}
} // namespace

template <class Object, class Build, class ReadInfo>
bool CSkinModelFactory::OnFormulaElement(const IConstNamedAttributes& attributes, const char* kind,
                                         int (ISkinModelExposure::*query)(const char*), Build build,
                                         ReadInfo readInfo)
{
    const char* id = RequireId(attributes, kind);
    if (id == nullptr)
        return false;
    // The built formula is owned here, so an unexposed element does not leak it; the object takes
    // it over through release. The formula is built before the mask check, so an invalid formula
    // is an error even when nothing will be built.
    std::unique_ptr<typename std::remove_pointer_t<decltype(build(attributes))>> formula(build(attributes));
    if (!formula)
    {
        CCharString error("Cannot create ");
        error.Append(kind, false);
        error.Append(", invalid formula.", false);
        Log(kError, error);
        return false;
    }
    const int mask = (m_exposure->*query)(id);
    if (mask == 0)
        return true;
    auto* object = new Object(formula.release());
    const bool info = readInfo(*object);
    bool registered = false;
    // The add call is chosen by the formula object type at compile time.
    if constexpr (std::is_same_v<Object, CFormulaParam>)
        registered = m_model->AddConstParamWrapper(id, object, mask, 1);
    else if constexpr (std::is_same_v<Object, CFormulaCurve>)
        registered = m_model->AddConstCurveWrapper(id, object, mask, 1);
    else
        registered = m_model->AddConstSurfaceWrapper(id, object, mask, 1);
    // Persistence and parameter connects are queued only for a registered object. The result needs
    // both registration and readable info.
    if (registered)
    {
        ReadPersistenceAttributes(id, attributes);
        QueueFormulaParameters(*object);
    }
    return registered && info;
}

namespace
{
const char* VariableAttribute(const IConstNamedAttributes& attributes)
{
    const char* variable = attributes.GetValue("variable");
    // The formula variable defaults to "x".
    return variable != nullptr ? variable : "x";
}
} // namespace

bool CSkinModelFactory::OnFormulaParam(const IConstNamedAttributes& attributes)
{
    return OnFormulaElement<CFormulaParam>(
        attributes, "param", &ISkinModelExposure::GetParamExposure,
        [](const IConstNamedAttributes& a)
        { return Math::BuildParametrizedConstantFormula(a.GetValue("formula")); },
        [&](CFormulaParam& object) { return ReadParamInfo(object.GetInfo(), attributes, nullptr); });
}

bool CSkinModelFactory::OnFormulaCurve(const IConstNamedAttributes& attributes)
{
    return OnFormulaElement<CFormulaCurve>(
        attributes, "curve", &ISkinModelExposure::GetCurveExposure,
        [](const IConstNamedAttributes& a)
        { return Math::BuildParametrizedFunctionFormula(a.GetValue("formula"), VariableAttribute(a)); },
        [&](CFormulaCurve& object)
        {
            // Both axes are read even when the first one fails.
            const bool x = ReadAxis(*this, object.GetInfo().GetXInfo(), attributes, "x_");
            return ReadAxis(*this, object.GetInfo().GetYInfo(), attributes, "y_") && x;
        });
}

bool CSkinModelFactory::OnFormulaSurface(const IConstNamedAttributes& attributes)
{
    return OnFormulaElement<CFormulaSurface>(
        attributes, "surface", &ISkinModelExposure::GetSurfaceExposure,
        [](const IConstNamedAttributes& a) {
            return Math::BuildParametrizedBinaryFunctionFormula(a.GetValue("formula"), VariableAttribute(a),
                                                                "y");
        },
        [&](CFormulaSurface& object)
        {
            // The x, y and z axes are all read before the results are combined.
            CSurfaceInfo& info = object.GetInfo();
            const bool x = ReadAxis(*this, info.GetXInfo(), attributes, "x_");
            const bool y = ReadAxis(*this, info.GetYInfo(), attributes, "y_");
            return ReadAxis(*this, info.GetZInfo(), attributes, "z_") && x && y;
        });
}

bool CSkinModelFactory::OnCurve(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "curve");
    if (id == nullptr)
        return false;
    const int mask = m_exposure->GetCurveExposure(id);
    if (mask == 0)
        return true;
    auto* curve = new CCaptureCurve();
    CCurveInfo& info = curve->GetInfo();
    bool result = ReadAxis(*this, info.GetXInfo(), attributes, "x_");
    result = ReadAxis(*this, info.GetYInfo(), attributes, "y_") && result;
    // The curve starts as a constant function at the y axis default.
    curve->SetValue(Math::CConstantFunction(info.GetYInfo().GetDefault()));
    result = m_model->AddCurve(id, curve, mask, 1) && result;
    ReadPersistenceAttributes(id, attributes);
    return result;
}

bool CSkinModelFactory::OnString(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "string");
    if (id == nullptr)
        return false;
    // Strings use the object exposure, unlike parameters and curves. After a nonzero mask this
    // handler returns true.
    const int mask = m_exposure->GetObjectExposure(id);
    if (mask == 0)
        return true;
    auto* text = new CCaptureString();
    text->SetDefault(attributes.GetValue("default"));
    ReadObjectInfo(*text, attributes, nullptr);
    text->SetValue(text->GetDefault());
    m_model->AddString(id, text, mask, 1);
    ReadPersistenceAttributes(id, attributes);
    return true;
}

bool CSkinModelFactory::OnCurveValueParam(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "curve");
    if (id == nullptr)
        return false;
    const int mask = m_exposure->GetParamExposure(id);
    if (mask == 0)
        return true;
    // It starts on the model's placeholders, so it is usable until the queued connects attach the
    // real curve and position.
    auto* object =
        new CCaptureCurveValueParam(m_model->GetCurvePlaceholder(), m_model->GetParamPlaceholder());
    if (!m_model->AddConstParamWrapper(id, object, mask, 1))
        return false;
    const char* curveId = attributes.GetValue("curve_id");
    // Each id that is present is queued before the missing-id check. One missing id still leaves
    // the other connect queued while the element fails.
    if (curveId != nullptr)
        QueueLink(MakeConnect<TConnectCommand<CCaptureCurveValueParam, KindTypes::ConstCurveCapture>>(
            object, &CCaptureCurveValueParam::ConnectCurve, m_dictionary, curveId));
    const char* xId = attributes.GetValue("x_param_id");
    if (xId != nullptr)
        QueueLink(MakeConnect<TConnectCommand<CCaptureCurveValueParam, KindTypes::ConstParamCapture>>(
            object, &CCaptureCurveValueParam::ConnectPosition, m_dictionary, xId));
    if (curveId == nullptr || xId == nullptr)
    {
        Log(kError, "Cannot create curve, an id field is missing.");
        return false;
    }
    return true;
}

bool CSkinModelFactory::OnSurfaceValueParam(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "surface");
    if (id == nullptr)
        return false;
    const int mask = m_exposure->GetParamExposure(id);
    if (mask == 0)
        return true;
    // The object is added before its ids are checked. The checks stop at the first missing id, and
    // connects queued earlier stay queued.
    auto* object = new CCaptureSurfaceValueParam(
        m_model->GetSurfacePlaceholder(), m_model->GetParamPlaceholder(), m_model->GetParamPlaceholder());
    if (!m_model->AddConstParamWrapper(id, object, mask, 1))
        return false;
    const char* surfaceId = attributes.GetValue("surface_id");
    if (surfaceId == nullptr)
    {
        Log(kError, "Cannot create surface, an id field is missing.");
        return false;
    }
    QueueLink(MakeConnect<TConnectCommand<CCaptureSurfaceValueParam, KindTypes::ConstSurfaceCapture>>(
        object, &CCaptureSurfaceValueParam::ConnectSurface, m_dictionary, surfaceId));
    const char* xId = attributes.GetValue("x_param_id");
    if (xId == nullptr)
    {
        Log(kError, "Cannot create surface, an id field is missing.");
        return false;
    }
    QueueLink(MakeConnect<TConnectCommand<CCaptureSurfaceValueParam, KindTypes::ConstParamCapture>>(
        object, &CCaptureSurfaceValueParam::ConnectX, m_dictionary, xId));
    const char* yId = attributes.GetValue("y_param_id");
    if (yId == nullptr)
    {
        Log(kError, "Cannot create surface, an id field is missing.");
        return false;
    }
    QueueLink(MakeConnect<TConnectCommand<CCaptureSurfaceValueParam, KindTypes::ConstParamCapture>>(
        object, &CCaptureSurfaceValueParam::ConnectY, m_dictionary, yId));
    return true;
}

bool CSkinModelFactory::OnCurveFromParamOverTime(const IConstNamedAttributes& attributes)
{
    const char* id = RequireId(attributes, "curve");
    if (id == nullptr)
        return false;
    const int mask = m_exposure->GetCurveExposure(id);
    if (mask == 0)
        return true;
    auto* object = new CCurveFromParamOverTime(*m_model->GetParamPlaceholder(), m_model->GetTimerProvider());
    // The duration defaults to 5000 ms when the attribute is missing.
    object->SetDuration(Containers::GetIntAttribute(attributes, "duration_ms", 5000));
    const bool refresh = ReadRefreshTimeAttribute(*object, attributes, nullptr);
    object->GetInfo().SetName(attributes.GetValue("name"));
    object->GetInfo().SetComment(attributes.GetValue("comment"));
    object->SetPaused(Containers::IsAttributeEqual(attributes, "paused", "true"));
    if (!m_model->AddConstCurveWrapper(id, object, mask, 1))
        return false;
    ReadPersistenceAttributes(id, attributes);
    const char* paramId = attributes.GetValue("param_id");
    if (paramId == nullptr)
    {
        Log(kError, "Cannot create curve, an id field is missing.");
        return false;
    }
    QueueLink(MakeConnect<TConnectByRefCommand<CCurveFromParamOverTime, KindTypes::ConstParamCapture>>(
        object, &CCurveFromParamOverTime::Connect, m_dictionary, paramId));
    // A refresh-time failure is reported only after the object has been registered and connected,
    // and it skips publishing the paused property.
    if (!refresh)
        return false;
    return PublishBoolProperty(id, "paused", "running;paused", object, &CCurveFromParamOverTime::IsPaused,
                               &CCurveFromParamOverTime::SetPaused);
}

bool CSkinModelFactory::OnSurfaceFromCurveOverTime(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    // Unlike most handlers, an empty id returns false without logging anything.
    if (IsEmpty(id))
        return false;
    const int mask = m_exposure->GetSurfaceExposure(id);
    if (mask == 0)
        return true;
    auto* object =
        new CCaptureSurfaceFromCurveOverTime(*m_model->GetCurvePlaceholder(), m_model->GetTimerProvider());
    object->SetDuration(Containers::GetIntAttribute(attributes, "duration_ms", 5000));
    const bool refresh = ReadRefreshTimeAttribute(*object, attributes, nullptr);
    object->GetInfo().SetName(attributes.GetValue("name"));
    object->GetInfo().SetComment(attributes.GetValue("comment"));
    object->SetPaused(Containers::IsAttributeEqual(attributes, "paused", "true"));
    if (!m_model->AddConstSurfaceWrapper(id, object, mask, 1))
        return false;
    ReadPersistenceAttributes(id, attributes);
    const char* curveId = attributes.GetValue("curve_id");
    if (curveId == nullptr)
    {
        Log(kError, "Cannot create surface, an id field is missing.");
        return false;
    }
    QueueLink(
        MakeConnect<TConnectByRefCommand<CCaptureSurfaceFromCurveOverTime, KindTypes::ConstCurveCapture>>(
            object, &CCaptureSurfaceFromCurveOverTime::Connect, m_dictionary, curveId));
    if (!refresh)
        return false;
    return PublishBoolProperty(id, "paused", "running;paused", object,
                               &CCaptureSurfaceFromCurveOverTime::IsPaused,
                               &CCaptureSurfaceFromCurveOverTime::SetPaused);
}

bool CSkinModelFactory::OnParamAnimator(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    const char* paramId = attributes.GetValue("param_id");
    // Both the animator's id and its parameter id are required.
    if (IsEmpty(id) || IsEmpty(paramId))
    {
        Log(kError, "Cannot create parameter animator, id field is empty.");
        return false;
    }
    const int mask = m_exposure->GetParamExposure(id);
    if (mask == 0)
        return true;
    auto* animator = new CCaptureParamAnimation(m_model->GetTimerProvider());
    if (!m_model->AddParamWrapper(id, animator, mask, 1))
        return false;
    ReadPersistenceAttributes(id, attributes);
    // The animator is registered as a parameter and also added as a link. It connects to a
    // writable parameter, not to a const one.
    m_model->AddLink(animator, 0);
    QueueLink(MakeConnect<TConnectByRefCommand<CCaptureParamAnimation, KindTypes::ParamCapture>>(
        animator, &CCaptureParamAnimation::Connect, m_dictionary, paramId));
    const bool refresh = ReadRefreshTimeAttribute(*animator, attributes, nullptr);
    const bool enabled = ReadEnabledAttribute(*animator, attributes, nullptr);
    const int duration = Containers::GetIntAttribute(attributes, "duration_ms", -1);
    if (duration != -1)
        animator->SetDuration(duration);
    return refresh && enabled;
}

// ---------------------------------------------------------------------------------------------------------
// Links

template <class Link>
bool CSkinModelFactory::SetUpSingleLink(const IConstNamedAttributes& attributes, Link*& link)
{
    CCharString from;
    CCharString to;
    // link is null whenever false is returned, so callers never see a half-made link.
    link = nullptr;
    if (!ReadLinkEnds(attributes, from, to))
        return false;
    // Links whose constructor takes a timer provider get the model's provider.
    if constexpr (std::is_constructible_v<Link, System::ITimerProvider*>)
        link = new Link(m_model->GetTimerProvider());
    else
        link = new Link();
    // The link is added to the model before its source and destination connects are queued. Those
    // run at model end.
    m_model->AddLink(link, 1);
    QueueLink(MakeConnect<TConnectCommand<Link, typename Link::Source>>(link, &Link::SetSource, m_dictionary,
                                                                        from.GetText()));
    QueueLink(MakeConnect<TConnectCommand<Link, typename Link::Destination>>(link, &Link::SetDestination,
                                                                             m_dictionary, to.GetText()));
    link->SetTriggerOnModify(Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    return true;
}

bool CSkinModelFactory::OnParamLink(const IConstNamedAttributes& attributes)
{
    CCaptureParamLink* link = nullptr;
    if (!SetUpSingleLink(attributes, link))
        return false;
    link->SetRelative(Containers::IsAttributeEqual(attributes, "mode", "diff"));
    bool mapping = true;
    const char* formula = attributes.GetValue("formula");
    // A formula takes the place of the response curve. An invalid formula is logged and fails the
    // element, but the link stays in the model.
    if (formula != nullptr)
    {
        const char* variable = attributes.GetValue("variable");
        Math::IFunction* function = Math::BuildFunctionFormula(formula, variable != nullptr ? variable : "x");
        if (function != nullptr)
            link->SetMapping(function, 1);
        else
        {
            Log(kError, "Cannot create curve for link, invalid formula.");
            mapping = false;
        }
    }
    else
        link->SetValueCurve(GetValueCurveAttribute(attributes, "response_curve"));
    const bool reverse = ReadReverseAttribute(*link, attributes, nullptr);
    const bool enabled = ReadEnabledAttribute(*link, attributes, nullptr);
    link->SetNormalized(Containers::IsAttributeEqual(attributes, "normalized", "true"));
    const bool result = enabled && mapping && reverse;
    const char* id = attributes.GetValue("id");
    // Without an id, the result is returned as it is. With one, the "mode" property is published
    // only when every earlier step succeeded.
    if (attributes.GetValue("id") == nullptr)
        return result;
    if (!result)
        return false;
    return PublishBoolProperty(id, "mode", "normal;diff", link, &CCaptureParamLink::IsRelative,
                               &CCaptureParamLink::SetRelative);
}

bool CSkinModelFactory::OnParamConnection(const IConstNamedAttributes& attributes)
{
    CCharString id1;
    CCharString id2;
    if (!ReadConnectionEnds(attributes, id1, id2))
        return false;
    auto* connection = new CCaptureParamConnection();
    m_model->AddLink(connection, 1);
    QueueLink(MakeConnect<TConnectCommand<CCaptureParamConnection, KindTypes::ParamCapture>>(
        connection, &CCaptureParamConnection::SetFirst, m_dictionary, id1.GetText()));
    QueueLink(MakeConnect<TConnectCommand<CCaptureParamConnection, KindTypes::ParamCapture>>(
        connection, &CCaptureParamConnection::SetSecond, m_dictionary, id2.GetText()));
    connection->SetValueCurve(GetValueCurveAttribute(attributes, "response_curve"));
    connection->SetRelative(Containers::IsAttributeEqual(attributes, "mode", "diff"));
    // The constraint is on unless the attribute is exactly "false".
    connection->SetConstraint(!Containers::IsAttributeEqual(attributes, "constraint", "false"));
    const bool reverse = ReadReverseAttribute(*connection, attributes, nullptr);
    const bool enabled = ReadEnabledAttribute(*connection, attributes, nullptr);
    connection->SetNormalized(Containers::IsAttributeEqual(attributes, "normalized", "true"));
    const bool result = enabled && reverse;
    const char* id = attributes.GetValue("id");
    if (id == nullptr)
        return result;
    if (!result)
        return false;
    return PublishBoolProperty(id, "mode", "normal;diff", connection, &CCaptureParamConnection::IsRelative,
                               &CCaptureParamConnection::SetRelative);
}

bool CSkinModelFactory::OnParamToStringLink(const IConstNamedAttributes& attributes)
{
    CCaptureParamToStringLink* link = nullptr;
    if (!SetUpSingleLink(attributes, link))
        return false;
    const bool enabled = ReadEnabledAttribute(*link, attributes, nullptr);
    // Enabled and value format are both read before the results are combined.
    const bool format = ReadValueFormat(link->GetConverter(), attributes);
    return enabled && format;
}

bool CSkinModelFactory::OnCurveLink(const IConstNamedAttributes& attributes)
{
    CCaptureCurveLink* link = nullptr;
    if (!SetUpSingleLink(attributes, link))
        return false;
    return ReadEnabledAttribute(*link, attributes, nullptr);
}

bool CSkinModelFactory::OnStringLink(const IConstNamedAttributes& attributes)
{
    CCaptureStringLink* link = nullptr;
    if (!SetUpSingleLink(attributes, link))
        return false;
    return ReadEnabledAttribute(*link, attributes, nullptr);
}

bool CSkinModelFactory::OnParamAnimatedLink(const IConstNamedAttributes& attributes)
{
    CCaptureParamTimeLink* link = nullptr;
    if (!SetUpSingleLink(attributes, link))
        return false;
    const bool refresh = ReadRefreshTimeAttribute(*link, attributes, nullptr);
    const int duration = Containers::GetIntAttribute(attributes, "duration_ms", -1);
    if (duration != -1)
        link->SetDuration(duration);
    const bool enabled = ReadEnabledAttribute(*link, attributes, nullptr);
    return refresh && enabled;
}

template <class Link>
bool CSkinModelFactory::SetUpMultipleLink(const IConstNamedAttributes& attributes, Link& link)
{
    // The trigger is set even when the link ends turn out to be missing.
    link.SetTriggerOnModify(Containers::IsAttributeEqual(attributes, "trigger_condition", "modify"));
    CCharString from;
    CCharString to;
    if (!ReadLinkEnds(attributes, from, to))
        return false;
    // Each ';' token becomes its own connect command. Worked example: from "a;;b" queues three
    // source connects, the middle one for the empty id.
    ForEachToken(from.GetText(),
                 [&](const char* id)
                 {
                     QueueLink(MakeConnect<TConnectCommand<Link, typename Link::Source>>(
                         &link, &Link::AddSource, m_dictionary, id));
                 });
    ForEachToken(to.GetText(),
                 [&](const char* id)
                 {
                     QueueLink(MakeConnect<TConnectCommand<Link, typename Link::Target>>(
                         &link, &Link::AddTarget, m_dictionary, id));
                 });
    return ReadEnabledAttribute(link, attributes, nullptr);
}

bool CSkinModelFactory::OnParamMultiLink(const IConstNamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureParamLink();
    m_model->AddLink(link, 1);
    const bool setup = SetUpMultipleLink(attributes, *link);
    // A missing or unknown mux_function means the mean is used.
    link->SetAggregateFunction(GetMuxFunctionAttribute(attributes));
    link->SetNormalized(Containers::IsAttributeEqual(attributes, "normalized", "true"));
    const bool reverse = ReadReverseAttribute(*link, attributes, nullptr);
    // Each trigger bound is enabled only when its attribute is present. A value that does not
    // parse falls back to 0.
    if (attributes.GetValue("trigger_min") != nullptr)
    {
        link->EnableTriggerMin(true);
        link->SetTriggerMin(Containers::GetFloatAttribute(attributes, "trigger_min", 0.0f));
    }
    if (attributes.GetValue("trigger_max") != nullptr)
    {
        link->EnableTriggerMax(true);
        link->SetTriggerMax(Containers::GetFloatAttribute(attributes, "trigger_max", 0.0f));
    }
    return reverse && setup;
}

bool CSkinModelFactory::OnCurveMultiLink(const IConstNamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureCurveLink();
    m_model->AddLink(link, 1);
    const bool setup = SetUpMultipleLink(attributes, *link);
    // The operation is owned only during this call. Without a known word, the link keeps its own
    // operation.
    std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> operation(
        GetMuxOperationAttribute(attributes));
    if (operation)
        link->SetMuxFunction(*operation);
    return setup;
}

bool CSkinModelFactory::OnStringMultiLink(const IConstNamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureStringLink();
    m_model->AddLink(link, 1);
    const bool setup = SetUpMultipleLink(attributes, *link);
    link->SetSeparator(attributes.GetValue("separator"));
    return setup;
}

// ---------------------------------------------------------------------------------------------------------
// Collections

bool CSkinModelFactory::OnCollectionStart(const IConstNamedAttributes& attributes)
{
    // Recording starts before the id check, so the matching end still stops it even when this
    // start fails.
    m_parser->StartRecording(nullptr);
    const char* id = attributes.GetValue("id");
    if (id == nullptr)
    {
        Log(kError, "Cannot create collection, id field is empty.");
        return false;
    }
    auto* collection = new CSkinCollection(id);
    m_pendingCollection = collection;
    m_pendingForEach = nullptr;
    const char* itemName = attributes.GetValue("item_name");
    if (itemName != nullptr)
        collection->SetItemName(itemName);
    // An empty id keeps the collection out of the dictionary and only hands it to the model
    // through AddDisconnect. A null id is an error above.
    if (*id != 0)
        m_model->AddCollection(id, collection, 1);
    else
        m_model->AddDisconnect(collection, 1);
    int count = Containers::GetIntAttribute(attributes, "count", 0);
    if (count > CSkinCollection::kMaxCount)
        Log(kWarning, Prefixed(id, ": count above 1024, only 1024 items are built.").GetText());
    // Worked example: count=5, min_count=8 and max_count=6 give maxCount 6, count =
    // min(max(5,8),6) = 6, and the range min(8,6)..6, which is 6..6. Negative bounds are raised to
    // 0.
    const int minCount = std::max(Containers::GetIntAttribute(attributes, "min_count", 0), 0);
    int maxCount = Containers::GetIntAttribute(attributes, "max_count", 2147483647);
    maxCount = std::min(std::max(maxCount, 0), CSkinCollection::kMaxCount);
    count = std::min(std::max(count, minCount), maxCount);
    collection->SetCountRange(std::min(minCount, maxCount), maxCount);
    const bool result = PublishCountProperty(id, *collection, minCount, maxCount, count);
    ReadPersistenceAttributes(id, attributes);
    // The count is applied only at model end, after the pre-link commands and before the links.
    m_collectionCountCommands.push_back(new Core::TArgCommandWrapper<Core::TArgCommand<CSkinCollection, int>>(
        Core::TArgCommand<CSkinCollection, int>(collection, &CSkinCollection::SetCount), count));
    return result;
}

bool CSkinModelFactory::OnForEachStart(const IConstNamedAttributes& attributes)
{
    // As with COLLECTION, recording starts before the checks so that the end handler stays
    // balanced.
    m_parser->StartRecording(nullptr);
    const char* sources = attributes.GetValue("collection_id");
    if (sources == nullptr)
    {
        Log(kError, "Cannot create \"foreach\" collection, collection_id field is empty.");
        return false;
    }
    const char* id = attributes.GetValue("id");
    auto* collection = new CForEachSkinCollection(id);
    m_pendingForEach = collection;
    m_pendingCollection = nullptr;
    const char* itemName = attributes.GetValue("item_name");
    if (itemName != nullptr)
        collection->SetItemName(itemName);
    // A missing or empty id keeps the collection out of the dictionary.
    if (!IsEmpty(id))
        m_model->AddConstCollection(id, collection, 1);
    else
        m_model->AddDisconnect(collection, 1);
    const bool result = PublishConstCountProperty(id, *collection);
    ForEachToken(
        sources,
        [&](const char* source)
        {
            // Each source is attached by a pre-link command, which runs before the counts and
            // links at model end.
            m_preLinkCommands.push_back(
                MakeConnect<TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>>(
                    collection, &CForEachSkinCollection::AddSourceCollection, m_dictionary, source));
        });
    return result;
}

bool CSkinModelFactory::OnCollectionEnd()
{
    IParsedTemplate* body = m_parser->StopRecording(nullptr);
    // A null body means nothing was recorded, and this counts as success.
    if (body == nullptr)
        return true;
    auto* items = new CSkinModelCollectionItemFactory(GetParentModel(), body, m_parser->GetPublicState());
    // The item factory goes to the pending collection, or it is deleted when none is pending.
    return SetCollectionItemFactory(items);
}

bool CSkinModelFactory::OnForEachEnd()
{
    IParsedTemplate* body = m_parser->StopRecording(nullptr);
    if (body == nullptr)
        return true;
    auto* items = new CSkinModelCollectionItemFactory(GetParentModel(), body, m_parser->GetPublicState());
    // Same as OnCollectionEnd, but for the pending foreach collection.
    return SetForEachItemFactory(items);
}

} // namespace Orvik::SkinEngine
