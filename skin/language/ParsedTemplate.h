#pragma once

#include "core/attributes/NamedAttributes.h"
#include "serialization/streams/Serializable.h"
#include "skin/language/ParserElementHandler.h"

#include <cstdint>

namespace Orvik::SkinEngine
{

// A replay of a recorded body that stopped at the body's inner-content placeholder. Whoever holds it resumes
// it once, at the end of the element that instantiated the body, and then deletes it. It points into its
// template, which must outlive it.
class IParsedTemplateInstance
{
public:
    // Replays the rest of the body; true when the replay has finished (false: stopped at another
    // placeholder).
    virtual bool Resume() = 0;
    virtual ~IParsedTemplateInstance() = default;
};

// A recorded element body that replays itself through an element handler, with its parameters substituted
// into the recorded attribute values as $name$.
class IParsedTemplate
{
public:
    // Replays the body with the parameters over the template's defaults. Null when the replay finished; else
    // the replay stopped at the placeholder and the returned instance, owned by the caller, holds the rest.
    virtual IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& parameters,
                                                 IParserElementHandler& handler) = 0;
    // How many replays of this template are running inside each other right now.
    virtual int32_t GetInstanceCount() const = 0;
    virtual ~IParsedTemplate() = default;
};

// The templates of one parse, by id.
class IParsedTemplatesMap : public virtual Serialization::ISerializable
{
public:
    // The template (still owned by the map), or null.
    virtual IParsedTemplate* FindTemplate(const char* id) = 0;
    // Removes the template from the map and hands it to the caller, who deletes it; null when absent.
    virtual IParsedTemplate* TakeTemplate(const char* id) = 0;
};

} // namespace Orvik::SkinEngine
