// The saved state of a skin model, as a preset or a host project brings it back: XML text read as a data
// object and applied to a model holding one persistent object of each kind. Whatever the text, applying
// must leave a state that saves and applies again to itself.
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureString.h"
#include "datamodel/capture/CaptureSurface.h"
#include "serialization/memory/MemDataObject.h"
#include "serialization/xml/XmlDataObject.h"
#include "skin/language/model/SkinModel.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>
#include <string>

using namespace Orvik;
using namespace Orvik::SkinEngine;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

class CSurface : public DataModel::Objects::CCaptureSurface, public virtual ModelTypes::SurfaceProxy
{
public:
    void UpdateValue() override {}
};

// A collection of at most kMaxCount items, each a persistent parameter "<id>[<index>]".
class CBoundedCollection : public virtual DataModel::ICollection
{
public:
    static constexpr int kMaxCount = 16;

    CBoundedCollection(ISkinModel* model, const char* id) : m_model(model), m_id(id) {}

    int GetCount() const override { return m_count; }
    void SetCount(int count) override
    {
        count = std::clamp(count, 0, kMaxCount);
        if (count == m_count)
            return;
        m_countChanging.Notify(count);
        for (int i = m_created; i < count; ++i)
        {
            const std::string itemId = m_id + "[" + std::to_string(i) + "]";
            auto* item = new DataModel::Objects::CCaptureParam();
            item->SetMax(1.0f);
            m_model->AddParam(itemId.c_str(), item, 1, 1);
            m_model->MakePersistent(itemId.c_str(), 1);
        }
        m_created = std::max(m_created, count);
        m_count = count;
        m_countChanged.Notify();
    }
    Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_countChanging; }
    Core::IEventProvider& GetCountChangedEvent() override { return m_countChanged; }
    void Disconnect() override {}

private:
    ISkinModel* m_model;
    std::string m_id;
    int m_count = 0;
    int m_created = 0;
    Core::TArgEventProvider<int> m_countChanging;
    Core::CEventProvider m_countChanged;
};

void Fill(CSkinModel& model)
{
    auto* param = new DataModel::Objects::CCaptureParam();
    param->SetMin(-1.0f);
    param->SetMax(1.0f);
    model.AddParam("param", param, 31, 1);
    model.AddCurve("curve", new DataModel::Objects::CCaptureCurve(), 3, 1);
    model.AddSurfaceProxy("surface", new CSurface(), 3, 1);
    model.AddString("string", new DataModel::Objects::CCaptureString(), 1, 1);
    model.AddConstString("label", new DataModel::Objects::CConstCaptureString(), 1, 1);
    model.AddCollection("list", new CBoundedCollection(&model, "list"), 1);
    for (const char* id : {"param", "param.max", "curve", "surface", "string", "label", "list"})
        model.MakePersistent(id, 1);
}

// The saved state as text, for comparing two states.
std::string StateText(const CSkinModel& model)
{
    Serialization::CXmlDataObject document("Root", 0);
    model.Serialize(document);
    char* text = nullptr;
    document.GetText(text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    Serialization::CXmlDataObject document("Root", 0);
    if (!document.Parse(reinterpret_cast<const char*>(data), static_cast<int>(size)))
        return 0;
    CSkinModel model(nullptr, nullptr, nullptr);
    Fill(model);
    if (!model.DeSerialize(document))
        return 0;
    FuzzCheck(model.IsEnabled(), "an applied state leaves the model enabled");

    // What the model now holds saves and applies back to the same state.
    const std::string applied = StateText(model);
    Serialization::CMemDataObject saved;
    FuzzCheck(model.Serialize(saved), "the state saves");
    FuzzCheck(model.DeSerialize(saved), "a saved state reads back");
    FuzzCheck(StateText(model) == applied, "a saved state applies to itself");
    return 0;
}
