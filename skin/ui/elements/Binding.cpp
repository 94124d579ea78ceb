/*
 * Binds skin widgets to model objects by id. Each Connect method reads an id from the element's
 * attributes and queues on the model factory a command that resolves that id in the factory's
 * dictionary. That command then passes the found object to the target. Each method also gives the
 * skin data a command that hands the target its placeholder back when the skin disconnects. The
 * placeholders come from the skin model, one for each kind of object.
 */
#include "core/events/Command.h"
#include "skin/language/commands/ConnectCommand.h"
#include "skin/ui/SkinUIElementsHandler.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// The value of prefix + name; an element without it binds the empty id, which no object has, so that the
// link step reports the broken binding instead of leaving it silently unbound.
const char* BindingId(const IConstNamedAttributes& attributes, const char* prefix, const char* name)
{
    // Prefix and name are joined: prefix "x_" with "param_info_id" looks up "x_param_info_id", and
    // a null prefix looks up just "param_info_id".
    Core::CCharString full(prefix != nullptr ? prefix : "");
    full.Append(name, false);
    // The returned text comes from the attributes, not from the temporary full, so it stays valid
    // after full is destroyed.
    const char* value = attributes.GetValue(full.GetText());
    return value != nullptr ? value : "";
}

// Queues the lookup of the id as Object and hands the skin data the command that gives the target its
// placeholder back.
template <class Target, class Object>
void Bind(CSkinModelFactory& factory, ISkinUI& skin, Target& target, void (Target::*member)(Object&),
          const char* id, Object& placeholder)
{
    // The command is queued, not run: the id is resolved when the factory runs its link commands,
    // after the skin has been read.
    factory.AddLinkCommand(
        new TConnectByRefCommand<Target, Object>(&target, member, factory.GetDictionary(), id));
    using Disconnect = Core::TArgCommand<Target, Object&>;
    // The disconnect command calls the same member with the placeholder, so disconnecting points
    // the target back at the placeholder object.
    skin.AddDisconnectCommand(
        new Core::TArgCommandWrapper<Disconnect>(Disconnect(&target, member), placeholder));
}

// Connect is a member of TIConnect<Object> itself, so the type Bind receives as its target is the
// interface, not the widget.
template <class Object>
void BindConnect(CSkinModelFactory& factory, ISkinUI& skin, Core::TIConnect<Object>& target, const char* id,
                 Object& placeholder)
{
    Bind<Core::TIConnect<Object>, Object>(factory, skin, target, &Core::TIConnect<Object>::Connect, id,
                                          placeholder);
}

} // namespace

// Binds to prefix + "param_id"; the fallback is the model's parameter placeholder.
void CSkinUIElementsHandler::ConnectParam(Core::TIConnect<ModelTypes::ParamCapture>& target,
                                          const IConstNamedAttributes& attributes, const char* prefix)
{
    BindConnect<ModelTypes::ParamCapture>(m_modelFactory, *m_skinUI, target,
                                          BindingId(attributes, prefix, "param_id"),
                                          *m_skinUI->GetSkinModel().GetParamPlaceholder());
}

// Takes no prefix, so it reads "param_id" as is and shares the parameter placeholder with
// ConnectParam.
void CSkinUIElementsHandler::ConnectConstParam(Core::TIConnect<ModelTypes::ConstParamCapture>& target,
                                               const IConstNamedAttributes& attributes)
{
    BindConnect<ModelTypes::ConstParamCapture>(m_modelFactory, *m_skinUI, target,
                                               BindingId(attributes, nullptr, "param_id"),
                                               *m_skinUI->GetSkinModel().GetParamPlaceholder());
}

// Uses SetParamInfo instead of Connect. The id is prefix + "param_info_id", and the fallback
// object is the description of the parameter placeholder.
void CSkinUIElementsHandler::ConnectParamInfo(DataModel::Controls::CParamViewerConfig& target,
                                              const IConstNamedAttributes& attributes, const char* prefix)
{
    Bind<DataModel::Controls::CParamViewerConfig, ModelTypes::IConstParamInfo>(
        m_modelFactory, *m_skinUI, target, &DataModel::Controls::CParamViewerConfig::SetParamInfo,
        BindingId(attributes, prefix, "param_info_id"),
        m_skinUI->GetSkinModel().GetParamPlaceholder()->GetInfo());
}

// Reads prefix + "string_id" and falls back to the string placeholder.
void CSkinUIElementsHandler::ConnectString(Core::TIConnect<ModelTypes::StringCapture>& target,
                                           const IConstNamedAttributes& attributes, const char* prefix)
{
    BindConnect<ModelTypes::StringCapture>(m_modelFactory, *m_skinUI, target,
                                           BindingId(attributes, prefix, "string_id"),
                                           *m_skinUI->GetSkinModel().GetStringPlaceholder());
}

// Same id and placeholder as ConnectString, for the const capture.
void CSkinUIElementsHandler::ConnectConstString(Core::TIConnect<ModelTypes::ConstStringCapture>& target,
                                                const IConstNamedAttributes& attributes, const char* prefix)
{
    BindConnect<ModelTypes::ConstStringCapture>(m_modelFactory, *m_skinUI, target,
                                                BindingId(attributes, prefix, "string_id"),
                                                *m_skinUI->GetSkinModel().GetStringPlaceholder());
}

// Reads prefix + "curve_id" and falls back to the curve placeholder.
void CSkinUIElementsHandler::ConnectConstCurve(Core::TIConnect<ModelTypes::ConstCurveCapture>& target,
                                               const IConstNamedAttributes& attributes, const char* prefix)
{
    BindConnect<ModelTypes::ConstCurveCapture>(m_modelFactory, *m_skinUI, target,
                                               BindingId(attributes, prefix, "curve_id"),
                                               *m_skinUI->GetSkinModel().GetCurvePlaceholder());
}

// Takes no prefix, so it reads "surface_id" as is and falls back to the surface placeholder.
void CSkinUIElementsHandler::ConnectConstSurface(Core::TIConnect<ModelTypes::ConstSurfaceCapture>& target,
                                                 const IConstNamedAttributes& attributes)
{
    BindConnect<ModelTypes::ConstSurfaceCapture>(m_modelFactory, *m_skinUI, target,
                                                 BindingId(attributes, nullptr, "surface_id"),
                                                 *m_skinUI->GetSkinModel().GetSurfacePlaceholder());
}

void CSkinUIElementsHandler::ConnectAction(Core::TIConnect<DataModel::Objects::IConstAction>& target,
                                           const IConstNamedAttributes& attributes)
{
    // "action" wins whenever it is present, even when empty. Only without it is "action_id" read,
    // and the empty id is bound when both are missing.
    const char* id = attributes.GetValue("action");
    if (id == nullptr)
        id = BindingId(attributes, nullptr, "action_id");
    BindConnect<DataModel::Objects::IConstAction>(m_modelFactory, *m_skinUI, target, id,
                                                  *m_skinUI->GetSkinModel().GetActionPlaceholder());
}

} // namespace Orvik::SkinEngine
