/*
 * Parses a skin file into a CSkinModel and writes a text report: the parse result, then every
 * dictionary object sorted by id with its kind and value. Each queued "id=value" step is applied
 * in turn and followed by a fresh object dump, and the report ends with the model's sorted state
 * and whether the model is enabled. Because this object is passed to the model, parser and
 * factory, AddMessage receives messages and adds them to the same output, with the skin file's
 * folder removed so the text does not depend on where the file lies. Timers never fire, so the
 * report does not change with time.
 */
#include "tools/modelload/ModelDump.h"

#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"
#include "skin/language/factory/SkinModelFactory.h"
#include "skin/language/model/DictionaryObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Orvik::SkinEngine
{

namespace
{

using namespace KindTypes;

// Timers are accepted and never fire, so a dump does not depend on time.
class CStillTimers : public System::ITimerProvider
{
public:
    bool AddTimer(int, Core::ICommand*) override { return true; }
    // Deletes the command only when destroy is set, then also nulls the caller's pointer.
    void RemoveTimer(Core::ICommand*& command, bool destroy) override
    {
        if (destroy)
        {
            delete command;
            command = nullptr;
        }
    }
};

std::string Number(double value)
{
    char text[64];
    // Six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Samples(const Math::IFunction& function, const IConstParamInfo& x)
{
    std::string text;
    // Samples at the minimum, the midpoint and the maximum of x: for 0 to 10, at 0, 5 and 10,
    // written as "[a b c]".
    const float points[] = {x.GetMin(), (x.GetMin() + x.GetMax()) / 2.0f, x.GetMax()};
    for (float point : points)
        text += (text.empty() ? "" : " ") + Number(function.Evaluate(point));
    return "[" + text + "]";
}

std::string Samples(const Math::IBinaryFunction& function, const IConstParamInfo& x, const IConstParamInfo& y)
{
    std::string text;
    const float xs[] = {x.GetMin(), (x.GetMin() + x.GetMax()) / 2.0f, x.GetMax()};
    const float ys[] = {y.GetMin(), (y.GetMin() + y.GetMax()) / 2.0f, y.GetMax()};
    // Samples only the diagonal, at (min, min), (mid, mid) and (max, max), giving three values
    // rather than a 3 x 3 grid.
    for (int i = 0; i < 3; ++i)
        text += (text.empty() ? "" : " ") + Number(function.Evaluate(xs[i], ys[i]));
    return "[" + text + "]";
}

// The kind and value of one object, by the most specific face it offers.
std::string Describe(Runtime::IDynamicObject& object)
{
    // Faces are tried in a fixed order and the first match wins, so an object with several faces
    // is described by the earliest one; the writable face only decides between the plain and the
    // "const" kind.
    if (auto* param = GetObjectFace<ConstParamCapture>(object))
    {
        const char* kind = GetObjectFace<ParamCapture>(object) != nullptr ? "param" : "const param";
        return std::string(kind) + " " + Number(param->GetValue());
    }
    if (auto* curve = GetObjectFace<ConstCurveCapture>(object))
    {
        const char* kind = GetObjectFace<CurveCapture>(object) != nullptr ? "curve" : "const curve";
        return std::string(kind) + " " + Samples(curve->GetValue(), curve->GetInfo().GetXInfo());
    }
    if (auto* surface = GetObjectFace<ConstSurfaceCapture>(object))
    {
        const char* kind = GetObjectFace<SurfaceCapture>(object) != nullptr ? "surface" : "const surface";
        const IConstSurfaceInfo& info = surface->GetInfo();
        return std::string(kind) + " " + Samples(surface->GetValue(), info.GetXInfo(), info.GetYInfo());
    }
    if (auto* text = GetObjectFace<ConstStringCapture>(object))
    {
        const char* kind = GetObjectFace<StringCapture>(object) != nullptr ? "string" : "const string";
        // A null string is written as empty quotes.
        return std::string(kind) + " \"" + (text->GetValue() != nullptr ? text->GetValue() : "") + "\"";
    }
    if (auto* collection = GetObjectFace<DataModel::IConstCollection>(object))
    {
        const char* kind =
            GetObjectFace<DataModel::ICollection>(object) != nullptr ? "collection" : "const collection";
        return std::string(kind) + " " + std::to_string(collection->GetCount());
    }
    if (auto* info = GetObjectFace<IConstParamInfo>(object))
        return "info [" + Number(info->GetMin()) + " " + Number(info->GetDefault()) + " " +
               Number(info->GetMax()) + "]";
    if (GetObjectFace<DataModel::Objects::IConstAction>(object) != nullptr)
        return "action";
    return "object";
}

void DumpObjects(ISkinModel& model, std::string& output)
{
    ISkinDynamicObjectsDictionary& dictionary = *model.GetDictionary();
    std::vector<std::string> ids;
    // The unique_ptr deletes the iterator when DumpObjects returns.
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> iterator(dictionary.GetIdIterator());
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        ids.emplace_back(iterator->GetCurrent());
    // Sorting makes the dump independent of the dictionary's iteration order.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids)
        output += "  " + id + ": " + Describe(*dictionary.Find(id.c_str())) + "\n";
}

void DumpState(const CSkinModel& model, std::string& output)
{
    CSkinModel::CState state;
    model.GetState(state);
    std::vector<std::string> lines;
    for (const auto& param : state.GetParams())
        lines.push_back(std::string("  param ") + param.GetName() + " = " + Number(param.GetValue()));
    for (const auto& text : state.GetStrings())
        lines.push_back(std::string("  string ") + text.GetName() + " = \"" +
                        (text.GetValue() != nullptr ? text.GetValue() : "") + "\"");
    for (const auto& count : state.GetCollectionCounts())
        lines.push_back(std::string("  count ") + count.GetName() + " = " + std::to_string(count.GetValue()));
    for (const auto& curve : state.GetCurves())
        lines.push_back(std::string("  curve ") + curve.GetName());
    for (const auto& surface : state.GetSurfaces())
        lines.push_back(std::string("  surface ") + surface.GetName());
    // Whole lines are sorted, so the kinds come out grouped by their prefix: count, curve, param,
    // string, surface.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        output += line + "\n";
}

// Applies "id=value" to the object of the id; false when it cannot.
bool ApplyStep(ISkinModel& model, const std::string& step)
{
    // Splits at the first '=': "a=b=c" sets a to "b=c".
    const size_t equals = step.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string id = step.substr(0, equals);
    const std::string value = step.substr(equals + 1);
    Runtime::IDynamicObject* object = model.GetDictionary()->Find(id.c_str());
    if (object == nullptr)
        return false;
    // Only parameters, strings and collections can be set; any other face is refused. A text that
    // is not a number gives 0 through strtof or atoi.
    if (auto* param = GetObjectFace<ParamCapture>(*object))
        param->SetValue(std::strtof(value.c_str(), nullptr));
    else if (auto* text = GetObjectFace<StringCapture>(*object))
        text->SetValue(value.c_str());
    else if (auto* collection = GetObjectFace<DataModel::ICollection>(*object))
        collection->SetCount(std::atoi(value.c_str()));
    else
        return false;
    return true;
}

} // namespace

std::string CModelDump::Run(const char* path)
{
    m_output.clear();
    const std::string file(path != nullptr ? path : "");
    const size_t slash = file.find_last_of('/');
    // The folder keeps its trailing slash: "skins/a/main.xml" gives "skins/a/"; a bare file name
    // gives an empty folder.
    m_folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);

    CStillTimers timers;
    CSkinModel model(&timers, nullptr, this);
    for (const std::string& name : m_exposed)
        model.GetExposure()->AddExposedName(name.c_str());
    bool result = false;
    {
        CSkinParser parser(this);
        CSkinModelFactory factory(this, &parser, &model, nullptr);
        result = factory.Parse(path, !m_loadAll);
    }
    m_output += result ? "result: true\n" : "result: false\n";
    m_output += "objects:\n";
    DumpObjects(model, m_output);
    for (const std::string& step : m_steps)
    {
        // A refused step is marked "(refused)", but the objects are still dumped after it.
        m_output += "set " + step + (ApplyStep(model, step) ? "" : " (refused)") + ":\n";
        DumpObjects(model, m_output);
    }
    m_output += "state:\n";
    DumpState(model, m_output);
    m_output += std::string("alive: ") + (model.IsEnabled() ? "true" : "false") + "\n";
    return m_output;
}

void CModelDump::AddMessage(int type, const char* text, unsigned int)
{
    static const char* const kTypes[] = {"error", "warning", "info"};
    std::string message(text != nullptr ? text : "");
    if (!m_folder.empty())
    {
        // Each search starts again from the beginning, so every occurrence of the folder is
        // removed.
        for (size_t found = message.find(m_folder); found != std::string::npos;
             found = message.find(m_folder))
            message.erase(found, m_folder.size());
    }
    // Types 0 to 2 are named; any other type is written as its number, as in "type 5".
    m_output += type >= 0 && type <= 2 ? kTypes[type] : "type " + std::to_string(type);
    m_output += ": " + message + "\n";
    ++m_messageCount;
}

} // namespace Orvik::SkinEngine
