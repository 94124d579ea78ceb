// The reserved elements of the skin language that the parser handles itself: definitions, templates,
// variables, repeats, includes and scripts.
#include "skin/language/SkinParser.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/numbers/FloatToInt.h"
#include "core/strings/CharStringTokenizer.h"
#include "core/strings/IntToCharString.h"
#include "math/formula/BuildFormula.h"
#include "skin/language/ParserTexts.h"

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;
using Core::CCharString;
using Texts::Join;
using Texts::Safe;

namespace
{

// Whether the value is finite and a plain int32 conversion of it is defined.
bool IsInt32Range(double value)
{
    // The upper bound is exclusive and not 2147483647, so a fraction just below 2^31 such as
    // 2147483647.5 passes, while 2147483648.0 does not.
    return std::isfinite(value) && value >= -2147483648.0 && value < 2147483648.0;
}

// A formula result as a variable value: whole numbers in the int32 range as decimal integers, anything else
// with 11 significant digits.
CCharString NumberToText(float value)
{
    CCharString text;
    // The round trip keeps fractions out: 3.0f gives "3", but 2.5f does not convert back to itself
    // and gives "2.5"; 1e10f fails the range test and gives "10000000000".
    if (IsInt32Range(value) && static_cast<float>(Core::FloatToInt(value)) == value)
        Core::IntToCharString(Core::FloatToInt(value), text);
    else
        text.Format("%.11g", static_cast<double>(value));
    return text;
}

} // namespace

bool CSkinParser::OnDefineStart(const IConstNamedAttributes&)
{
    // Only marks that a DEFINE element is open, until OnDefineEnd clears the flag.
    m_inDefine = true;
    return true;
}

bool CSkinParser::OnDefineEnd()
{
    m_inDefine = false;
    return true;
}

bool CSkinParser::OnUndefineStart(const IConstNamedAttributes&)
{
    m_inUndefine = true;
    return true;
}

bool CSkinParser::OnUndefineEnd()
{
    m_inUndefine = false;
    return true;
}

bool CSkinParser::OnTemplateStart(const IConstNamedAttributes& attributes)
{
    m_inTemplate = true;
    return m_templateParser.StartTemplate(attributes);
}

bool CSkinParser::OnTemplateEnd()
{
    // The result is taken before the flag is cleared, so the template stays marked as open while
    // its recording ends.
    const bool result = m_templateParser.EndTemplate();
    m_inTemplate = false;
    return result;
}

bool CSkinParser::OnVariableStart(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0')
    {
        Log(0, "mandatory id for VARIABLE attribute empty or missing");
        return false;
    }
    // A second definition of the same id is only warned about unless override is "true"; either
    // way the new value replaces the old one.
    if (m_variables.GetValue(id) != nullptr && !Containers::IsAttributeEqual(attributes, "override", "true"))
        Log(1, Join({id, " variable already in use. New definition will overwrite previous one."}));
    // A formula takes precedence over a value attribute; its constant result is stored as text
    // through NumberToText, so formula "6/2" stores "3".
    if (const char* formula = attributes.GetValue("formula"))
    {
        const std::unique_ptr<Math::IConstant> constant(Math::BuildConstantFormula(formula));
        if (!constant)
        {
            Log(0, Join({id, ":'", formula, "' is an invalid formula."}));
            return false;
        }
        m_variables.SetValue(id, NumberToText(constant->GetValue()).GetText());
        return true;
    }
    m_variables.SetValue(id, attributes.GetValue("value"));
    return true;
}

bool CSkinParser::OnLocalVariableStart(const IConstNamedAttributes& attributes)
{
    const CCharString id(Safe(attributes.GetValue("id")));
    const bool existed = m_variables.GetValue(id.GetText()) != nullptr;
    const bool result = OnVariableStart(attributes);
    // Only ids new to the parse are recorded for removal, one level above m_depth; a local that
    // overwrote an existing variable leaves it in place after its level closes.
    if (!existed && id.GetLength() > 0)
        m_localVariables.push_back({m_depth - 1, id});
    return result;
}

bool CSkinParser::ReadIntOrFormulaAttribute(const IConstNamedAttributes& attributes, const char* name,
                                            int32_t& out)
{
    const char* text = Safe(attributes.GetValue(name));
    char* end = nullptr;
    // A plain integer is read directly: "12" gives 12. For "3*4" strtoll stops at '*', so the
    // formula path gives 12. For "5000000000" the value fits in a long long but not in int32, so
    // it goes to the formula, whose result also fails the range test and is logged. An empty text
    // reads as 0.
    const long long whole = std::strtoll(text, &end, 10);
    if (*end == '\0' && whole >= INT32_MIN && whole <= INT32_MAX)
    {
        out = static_cast<int32_t>(whole);
        return true;
    }
    const std::unique_ptr<Math::IConstant> constant(Math::BuildConstantFormula(text));
    if (constant && IsInt32Range(constant->GetValue()))
    {
        out = Core::FloatToInt(constant->GetValue());
        return true;
    }
    CCharString line;
    Core::IntToCharString(GetCurrentLine(), line);
    Log(0, Join({"Line ", line.GetText(), ":'", text, "' is an invalid formula."}));
    return false;
}

bool CSkinParser::OnRepeatStart(const IConstNamedAttributes& attributes)
{
    bool result = true;
    // A failed attribute falls back to 0 while the repeat is still opened, so its body is recorded
    // and, with no index_list, is replayed zero times.
    if (!ReadIntOrFormulaAttribute(attributes, "count", m_repeatCount))
    {
        m_repeatCount = 0;
        result = false;
    }
    if (!ReadIntOrFormulaAttribute(attributes, "start", m_repeatStart))
    {
        m_repeatStart = 0;
        result = false;
    }
    const char* indexList = attributes.GetValue("index_list");
    m_repeatIndexList.Assign(Safe(indexList));
    if (indexList != nullptr && attributes.GetValue("count") != nullptr)
        Log(1, "REPEAT: index_list attribute overrides count attribute");
    m_repeatActive = true;
    Containers::CNamedAttributes id;
    id.SetValue("id", "RepeatTemplate");
    // The body is recorded under a fixed id in m_repeatParser, kept apart from the named
    // templates, and is taken back out in OnRepeatEnd.
    m_repeatParser.StartTemplate(id);
    const char* indexName = attributes.GetValue("index_name");
    m_repeatIndexName.Assign(indexName != nullptr ? indexName : "index");
    return result;
}

bool CSkinParser::OnRepeatEnd()
{
    m_repeatParser.EndTemplate();
    m_repeatActive = false;
    // The body is taken out of the map before Reset, which deletes every template still held; the
    // unique_ptr owns it from here.
    const std::unique_ptr<IParsedTemplate> body(
        m_repeatParser.GetTemplatesMap().TakeTemplate("RepeatTemplate"));

    // The settings are copied before they are cleared, so a REPEAT replayed inside this body can
    // set up its own state without disturbing this loop.
    const int32_t count = m_repeatCount;
    const int32_t start = m_repeatStart;
    const CCharString indexList(m_repeatIndexList);
    const CCharString indexName(m_repeatIndexName);
    m_repeatParser.Reset();
    m_repeatCount = 0;
    m_repeatStart = 0;
    m_repeatIndexList.Empty(true);
    m_repeatIndexName.Empty(true);
    m_repeatActive = false;

    if (!body)
        return true;
    if (indexList.GetLength() > 0)
    {
        // Each ';'-separated token is one index value: "a;b" replays the body twice, with index
        // "a" and then "b".
        Core::CCharStringTokenizer tokens(indexList, ';');
        for (tokens.GetFirst(); !tokens.IsFinished() && !m_pBudget->spent; tokens.GetNext())
            ReplayRepeatIteration(*body, indexName.GetText(), tokens.GetToken().GetText());
        return true;
    }
    // Once the budget is spent every replayed element would be refused: the iterations stop there.
    for (int32_t iteration = 0; iteration < count && !m_pBudget->spent; ++iteration)
    {
        // The index is computed in 64 bits: start + iteration may leave the int32 range.
        CCharString index;
        // With start 5 and count 3 the indexes are "5", "6", "7"; with start 2147483647 the second
        // index is "2147483648".
        index.Format("%" PRId64, static_cast<int64_t>(start) + iteration);
        const int before = m_pBudget->elementEvents;
        ++m_pBudget->repeatIterations;
        ReplayRepeatIteration(*body, indexName.GetText(), index.GetText());
        // A body that replays no element does the same nothing on every iteration.
        if (m_pBudget->elementEvents == before)
            break;
    }
    return true;
}

void CSkinParser::ReplayRepeatIteration(IParsedTemplate& body, const char* indexName, const char* indexValue)
{
    Containers::CNamedAttributes parameters;
    parameters.SetValue(indexName, indexValue);
    // The body is replayed one level deeper, and the locals it declared expire when that level is
    // left.
    ++m_depth;
    // A repeat body holds no placeholder, so its replay always finishes.
    std::unique_ptr<IParsedTemplateInstance> rest(body.Instantiate(parameters, *this));
    --m_depth;
    RemoveExpiredLocalVariables();
}

bool CSkinParser::OnIncludeStart(const IConstNamedAttributes& attributes)
{
    const std::unique_ptr<char[]> path(ResolvePath(attributes, "file"));
    // An unresolved path goes on as empty text.
    return ParseFile(path ? path.get() : "");
}

bool CSkinParser::OnIncludeOnceStart(const IConstNamedAttributes& attributes)
{
    const std::unique_ptr<char[]> path(ResolvePath(attributes, "file"));
    const char* text = path ? path.get() : "";
    // The resolved path is recorded before the file is read, so a later INCLUDE_ONCE of the same
    // text is skipped even if this read fails.
    if (!m_includedOnce.insert(text).second)
        return true;
    return ParseFile(text);
}

bool CSkinParser::OnScriptStart(const IConstNamedAttributes& attributes)
{
    if (attributes.GetValue("src") == nullptr)
    {
        Log(0, "SCRIPT: missing mandatory src attribute.");
        return false;
    }
    // Scripts are never run; a present src only gives a warning, and the element succeeds.
    Log(1, "SCRIPT: current engine does not supports scripts.");
    return true;
}

} // namespace Orvik::SkinEngine
