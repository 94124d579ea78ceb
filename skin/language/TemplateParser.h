#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/log/MessageLog.h"
#include "core/strings/CharString.h"
#include "skin/language/ParsedTemplate.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvik::SkinEngine
{

// One recorded element of a template body: its name, its attributes as written and its children in document
// order, which it owns. Deep trees are destroyed without recursion.
class CTemplateNode : public virtual Serialization::ISerializable
{
public:
    CTemplateNode() = default;
    CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes);
    CTemplateNode(const CTemplateNode&) = delete;
    CTemplateNode& operator=(const CTemplateNode&) = delete;
    ~CTemplateNode() override;

    // The string "name", the attributes as the object "attributes", the int "childrenCount", then each child
    // as the object "child<index>". True when the first three were written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads back what Serialize wrote, children as plain nodes appended after the existing ones. False when
    // the name, the attributes or the count is missing, or when a child does not read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // True for the inner-content placeholder, where a replay stops.
    virtual bool IsContentPlaceholder() const { return false; }

    const char* GetName() const { return m_name.GetText(); }
    const Containers::CNamedAttributes& GetAttributes() const { return m_attributes; }
    const std::vector<CTemplateNode*>& GetChildren() const { return m_children; }
    // Takes ownership of the child.
    void AppendChild(CTemplateNode* child) { m_children.push_back(child); }

    // Deserialised bodies may not claim more children than this.
    static constexpr int kMaxChildren = 1 << 20;

protected:
    Core::CCharString m_name;
    Containers::CNamedAttributes m_attributes;
    std::vector<CTemplateNode*> m_children;
};

// The placeholder recorded for the inner-content element: the instance element's own children go there. Its
// attributes and children are never replayed.
class CTemplateContentNode : public CTemplateNode
{
public:
    using CTemplateNode::CTemplateNode;
    bool IsContentPlaceholder() const override { return true; }
};

// The root of a template: its name is the template id, its attributes are the parameter defaults and its
// children are the body's top-level elements. Counts the replays of itself that run inside each other,
// resumptions included, so that the parser can bound recursion.
class CTemplateRootNode : public CTemplateNode, public virtual IParsedTemplate
{
public:
    using CTemplateNode::CTemplateNode;

    IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& parameters,
                                         IParserElementHandler& handler) override;
    int32_t GetInstanceCount() const override { return m_instanceCount; }

private:
    friend class CParsedTemplateRootNodeInstance;
    int32_t m_instanceCount = 0;
};

// Records element bodies into templates: the TEMPLATE bodies of a skin (with their inner-content
// placeholder), the REPEAT bodies, and the bodies recorded for collection items. The recorder is fed the
// start and end of every element of a body and nests: elements named like its own element count as nested
// definitions that stay part of the body. Owns the templates until they are taken. Used on the parsing
// thread.
class CTemplateParser
{
public:
    // The templates by id, owned.
    class CTemplatesMap : public virtual IParsedTemplatesMap
    {
    public:
        CTemplatesMap() = default;
        CTemplatesMap(const CTemplatesMap&) = delete;
        CTemplatesMap& operator=(const CTemplatesMap&) = delete;
        ~CTemplatesMap() override { Clear(); }

        // The int "itemsCount", then per template the object "item<index>" holding the string "name" (the id)
        // and the object "value" (the root node). Stops with false at the first item that fails.
        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        // Adds the stored templates whose ids are not taken yet; stops with false at the first that fails.
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

        IParsedTemplate* FindTemplate(const char* id) override;
        IParsedTemplate* TakeTemplate(const char* id) override;

        bool Contains(const char* id) const { return m_templates.count(id != nullptr ? id : "") != 0; }
        // Stores the template under its name (its id); the map owns it. False, and nothing stored, when the
        // id is taken.
        bool Add(CTemplateRootNode* root);
        void Clear();

    private:
        std::unordered_map<std::string, CTemplateRootNode*> m_templates;
    };

    // Null names count as empty; an empty content element name records no placeholder. The log (not owned)
    // may be null: nothing is then reported.
    CTemplateParser(const char* elementName, const char* contentElementName, Core::IMessageLog* log);
    CTemplateParser(const CTemplateParser&) = delete;
    CTemplateParser& operator=(const CTemplateParser&) = delete;
    ~CTemplateParser();

    // Starts recording a template named by the "id" attribute, the other attributes being its defaults.
    // False, with an error in the log, when the id is missing or already defined: the body is then ignored.
    bool StartTemplate(const Containers::IConstNamedAttributes& attributes);
    // Closes the template being recorded; always true.
    bool EndTemplate();
    void RecordStartElement(const char* name, const Containers::IConstNamedAttributes& attributes);
    // True when the name is the recorder's own element name.
    bool RecordEndElement(const char* name);
    void CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);
    // Destroys every template and forgets the recording in progress.
    void Reset();

    IParsedTemplatesMap& GetTemplatesMap() { return m_templates; }
    // Nodes open in the recording, the template root included.
    int GetOpenNodeCount() const { return static_cast<int>(m_openNodes.size()); }
    // Elements named like the recorder's own element that are open inside the body.
    int32_t GetNesting() const { return m_nesting; }

private:
    CTemplatesMap m_templates;
    Core::IMessageLog* m_pLog;
    std::vector<CTemplateNode*> m_openNodes;
    Core::CCharString m_elementName;
    Core::CCharString m_contentElementName;
    bool m_contentSeen = false;
    int32_t m_nesting = 0;
};

} // namespace Orvik::SkinEngine
