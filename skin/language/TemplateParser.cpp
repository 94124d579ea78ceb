/*
 * Records XML elements into trees of nodes, one tree per template id, and replays a tree as start
 * and end events for a handler. A recording runs StartTemplate, then RecordStartElement and
 * RecordEndElement for each element of the body, then EndTemplate. The open nodes are kept on a
 * stack whose top receives each new child. The map owns every root and, through it, the whole
 * tree, until TakeTemplate hands a root out or Clear deletes it. A replay copies each node's
 * attributes, substitutes $name$ references from the parameters, and pauses after the elements
 * that enclose the content placeholder. Nodes and maps also serialise to named streams.
 */
#include "skin/language/TemplateParser.h"

#include "core/attributes/AttributeHelpers.h"
#include "serialization/named/NamedAttributesSerializer.h"
#include "serialization/named/NamedValue.h"
#include "serialization/streams/DataStream.h"
#include "skin/language/ParserTexts.h"

#include <cstring>
#include <memory>

namespace Orvik::SkinEngine
{

namespace
{

bool IsNamed(const Core::CCharString& expected, const char* name)
{
    // An empty expected name matches nothing, so a parser constructed without an element name
    // never counts nesting or recognises content.
    return expected.GetLength() > 0 && expected.EqualsText(name);
}

} // namespace

// A running replay of a template body. The open elements are kept on an explicit stack, so that the depth of
// a body costs no call depth. The replay stops after the start of the elements that enclose a placeholder
// and goes on from there when resumed.
class CParsedTemplateRootNodeInstance : public IParsedTemplateInstance
{
public:
    CParsedTemplateRootNodeInstance(CTemplateRootNode& root,
                                    const Containers::IConstNamedAttributes& parameters,
                                    IParserElementHandler& handler)
        : m_root(root), m_parameters(root.GetAttributes()), m_handler(handler)
    {
        // The replay sees the template's default attributes, taken from the root, with the
        // caller's parameters copied over them.
        m_parameters.CopyFrom(parameters);
        m_open.push_back({&root, 0});
    }

    bool Resume() override
    {
        // Counts the replays of this root that are in progress, nested ones included, only for the
        // duration of Run.
        ++m_root.m_instanceCount;
        const bool finished = Run();
        --m_root.m_instanceCount;
        return finished;
    }

private:
    struct COpenNode
    {
        const CTemplateNode* node;
        size_t nextChild;
    };

    bool Run()
    {
        while (!m_open.empty())
        {
            COpenNode& top = m_open.back();
            const std::vector<CTemplateNode*>& children = top.node->GetChildren();
            if (top.nextChild < children.size())
            {
                // The child index is advanced before the placeholder test, so a resumed replay
                // continues after the placeholder and never replays it.
                const CTemplateNode* child = children[top.nextChild++];
                if (child->IsContentPlaceholder())
                    return false;
                Containers::CNamedAttributes attributes(child->GetAttributes());
                Containers::ReplaceReferencesInValues(m_parameters, attributes, '$');
                m_open.push_back({child, 0});
                // The node is pushed before its start is sent, so a handler that starts another
                // replay leaves this stack consistent.
                m_handler.OnStartElement(child->GetName(), attributes);
                continue;
            }
            const CTemplateNode* finishedNode = top.node;
            m_open.pop_back();
            // The root is the bottom of the stack and has no start event, so its end is not sent
            // either; only the body's elements reach the handler.
            if (!m_open.empty())
                m_handler.OnEndElement(finishedNode->GetName());
        }
        return true;
    }

    CTemplateRootNode& m_root;
    Containers::CNamedAttributes m_parameters;
    IParserElementHandler& m_handler;
    std::vector<COpenNode> m_open;
};

CTemplateNode::CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes)
    : m_name(name != nullptr ? name : ""), m_attributes(attributes)
{
}

CTemplateNode::~CTemplateNode()
{
    // Deletes the tree without recursion: each node's children are moved to the pending list
    // before it is deleted, so its own destructor finds an empty list and the depth of the tree
    // costs no call depth.
    std::vector<CTemplateNode*> pending;
    pending.swap(m_children);
    while (!pending.empty())
    {
        CTemplateNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        node->m_children.clear();
        delete node;
    }
}

bool CTemplateNode::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool nameWritten = stream.WriteString("name", m_name.GetText());
    const bool attributesWritten =
        stream.WriteObject("attributes", Serialization::CNamedAttributesSerializer(m_attributes));
    const int count = static_cast<int>(m_children.size());
    // The layout is name, attributes, childrenCount, then child0, child1 and so on. Only the first
    // three writes decide the result.
    const bool countWritten = stream.WriteInt("childrenCount", count);
    for (int index = 0; index < count; ++index)
        stream.WriteObject(Texts::IndexedName("child", index).GetText(),
                           *m_children[static_cast<size_t>(index)]);
    return nameWritten && attributesWritten && countWritten;
}

bool CTemplateNode::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* name = nullptr;
    if (!stream.ReadString("name", name))
        return false;
    Serialization::TakeReadText(m_name, name);
    Serialization::CNamedAttributesDeSerializer attributes(m_attributes);
    if (!stream.ReadObject("attributes", attributes))
        return false;
    int count = 0;
    // A count above kMaxChildren refuses the node; a negative count reads no children.
    if (!stream.ReadInt("childrenCount", count) || count > kMaxChildren)
        return false;
    bool result = true;
    for (int index = 0; index < count; ++index)
    {
        auto child = std::make_unique<CTemplateNode>();
        // A child that fails to read is dropped and makes the result false, but the later children
        // are still read.
        if (stream.ReadObject(Texts::IndexedName("child", index).GetText(), *child))
            AppendChild(child.release());
        else
            result = false;
    }
    return result;
}

IParsedTemplateInstance* CTemplateRootNode::Instantiate(const Containers::IConstNamedAttributes& parameters,
                                                        IParserElementHandler& handler)
{
    auto instance = std::make_unique<CParsedTemplateRootNodeInstance>(*this, parameters, handler);
    // Null means the replay ran to its end; otherwise the caller owns the paused instance and
    // resumes it to go on past the placeholder.
    if (instance->Resume())
        return nullptr;
    return instance.release();
}

bool CTemplateParser::CTemplatesMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    int index = 0;
    for (const auto& [id, root] : m_templates)
    {
        const Serialization::TSerializableNamedPointer<CTemplateRootNode> item(id.c_str(), root);
        if (!stream.WriteObject(Texts::IndexedName("item", index).GetText(), item))
            return false;
        ++index;
    }
    // The count is written after the items, and only when every item was written.
    return stream.WriteInt("itemsCount", index);
}

bool CTemplateParser::CTemplatesMap::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    if (!stream.ReadInt("itemsCount", count))
        return false;
    for (int index = 0; index < count; ++index)
    {
        auto root = std::make_unique<CTemplateRootNode>();
        Serialization::TSerializableNamedPointer<CTemplateRootNode> item("", root.get());
        // A failed item ends the read; the roots read before it stay in the map.
        if (!stream.ReadObject(Texts::IndexedName("item", index).GetText(), item))
            return false;
        // When a name repeats, the first root read is kept and the later one is deleted by its
        // unique_ptr.
        if (m_templates.count(item.GetName()) == 0)
            m_templates.emplace(item.GetName(), root.release());
    }
    return true;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::FindTemplate(const char* id)
{
    const auto found = m_templates.find(id != nullptr ? id : "");
    return found != m_templates.end() ? found->second : nullptr;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::TakeTemplate(const char* id)
{
    const auto found = m_templates.find(id != nullptr ? id : "");
    if (found == m_templates.end())
        return nullptr;
    CTemplateRootNode* root = found->second;
    // The entry leaves the map without being deleted; the caller owns the root from here.
    m_templates.erase(found);
    return root;
}

bool CTemplateParser::CTemplatesMap::Add(CTemplateRootNode* root)
{
    // Gives false when the name is already taken; the map then does not own the root, and the
    // caller must delete it.
    return m_templates.emplace(root->GetName(), root).second;
}

void CTemplateParser::CTemplatesMap::Clear()
{
    for (auto& entry : m_templates)
        delete entry.second;
    m_templates.clear();
}

CTemplateParser::CTemplateParser(const char* elementName, const char* contentElementName,
                                 Core::IMessageLog* log)
    : m_pLog(log), m_elementName(elementName != nullptr ? elementName : ""),
      m_contentElementName(contentElementName != nullptr ? contentElementName : "")
{
}

CTemplateParser::~CTemplateParser()
{
    Reset();
}

bool CTemplateParser::StartTemplate(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr)
    {
        if (m_pLog != nullptr)
            m_pLog->AddMessage(0, "id attribute missing in template definition.", 0);
        return false;
    }
    // A missing or duplicate id opens nothing, so the elements recorded next find no open node and
    // are dropped.
    if (m_templates.Contains(id))
    {
        if (m_pLog != nullptr)
        {
            Core::CCharString text("'");
            text.Append(id, false);
            text.Append("': template already defined.", false);
            m_pLog->AddMessage(0, text.GetText(), 0);
        }
        return false;
    }
    CreateTemplate(id, attributes);
    return true;
}

void CTemplateParser::CreateTemplate(const char* id, const Containers::IConstNamedAttributes& attributes)
{
    // Every attribute but id becomes a default parameter of the template.
    Containers::CNamedAttributes defaults(attributes);
    defaults.RemoveValue("id");
    auto root = std::make_unique<CTemplateRootNode>(id, defaults);
    // When Add fails, the unique_ptr deletes the root and nothing is opened.
    if (!m_templates.Add(root.get()))
        return;
    m_openNodes.push_back(root.release());
}

void CTemplateParser::RecordStartElement(const char* name,
                                         const Containers::IConstNamedAttributes& attributes)
{
    // Nesting is counted even when no template is open, so RecordEndElement can balance it.
    if (IsNamed(m_elementName, name))
        ++m_nesting;
    if (m_openNodes.empty())
        return;
    CTemplateNode* node = nullptr;
    // Content is recognised only outside nested elements of this parser's own name; there, and for
    // a second content element, it is recorded as a plain node.
    if (IsNamed(m_contentElementName, name) && m_nesting == 0)
    {
        if (m_contentSeen)
        {
            if (m_pLog != nullptr)
            {
                Core::CCharString text(m_contentElementName);
                text.Append(": cannot be used multiple times within a TEMPLATE", false);
                m_pLog->AddMessage(1, text.GetText(), 0);
            }
            node = new CTemplateNode(name, attributes);
        }
        else
        {
            node = new CTemplateContentNode(name, attributes);
            m_contentSeen = true;
        }
    }
    else
    {
        node = new CTemplateNode(name, attributes);
    }
    // The open node list holds no ownership: each new node is owned by its parent, and the tree by
    // the map.
    m_openNodes.back()->AppendChild(node);
    m_openNodes.push_back(node);
}

bool CTemplateParser::RecordEndElement(const char* name)
{
    if (!m_openNodes.empty())
        m_openNodes.pop_back();
    // Tells the caller whether the ending element has this parser's own name, which is the case
    // for the end of a nested template.
    const bool ownElement = IsNamed(m_elementName, name);
    if (ownElement)
        --m_nesting;
    return ownElement;
}

bool CTemplateParser::EndTemplate()
{
    // Pops the root pushed by CreateTemplate and clears the content flag, so the next template may
    // have its own placeholder.
    if (!m_openNodes.empty())
        m_openNodes.pop_back();
    m_contentSeen = false;
    return true;
}

void CTemplateParser::Reset()
{
    // Deletes every template the map still owns; the open nodes belong to those trees, so the list
    // is only emptied.
    m_templates.Clear();
    m_nesting = 0;
    m_openNodes.clear();
    m_contentSeen = false;
}

} // namespace Orvik::SkinEngine
