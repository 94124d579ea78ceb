// Formula text from a skin or model file: parsed, built into each kind of function, evaluated, and printed
// back as the stored form a model file keeps, which must read back to a function that evaluates the same.
#include "core/iterators/Iterator.h"
#include "math/formula/BuildFormula.h"
#include "math/formula/ParsedFormula.h"
#include "serialization/typed/RuntimeDeSerializer.h"
#include "serialization/typed/TypeSerializer.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/fuzz/FuzzInput.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Math;
using namespace Orvik::Serialization;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

// Five sample inputs: negative, zero, a fraction, one and a large value. Every built function is
// evaluated at each of them and compared three ways.
const float kPoints[] = {-1.5f, 0.0f, 0.25f, 1.0f, 1000.0f};

// Exact equality, except that two NaNs count as the same. A formula that gives NaN at some point
// must give NaN in its clone and printed form too. Apart from that, the values must match exactly.
bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The function written as XML text, parsed, and created again from that text alone.
std::unique_ptr<IFunction> PrintedBack(const IFunction& function)
{
    CXmlDataObject document("Model", 0);
    // A function that refuses to be written returns null. The caller's non-null check then aborts,
    // so a refusal is reported rather than skipped.
    if (!document.WriteObject("curve", CTypeSerializer(&function)))
        return nullptr;
    char* text = nullptr;
    FuzzCheck(document.GetText(text) && text, "the stored form prints");
    // The printed text is released with delete[] when owner goes out of scope, after the parse
    // below has read it.
    const std::unique_ptr<char[]> owner(text);
    CXmlDataObject parsed("Model", 0);
    FuzzCheck(parsed.Parse(text, static_cast<int>(std::strlen(text))), "the printed form loads");
    TRuntimeDeSerializer<IFunction> reader;
    // The read's result is not checked here. The caller's non-null check on the returned function
    // catches a read that yields nothing.
    parsed.ReadObject("curve", reader);
    return std::unique_ptr<IFunction>(reader.GetObject());
}

void SetEveryParameter(TIParametrizedFunction<IBinaryFunction>& function)
{
    // The names iterator is owned here. Each parameter the function names is set to 0.5 before the
    // function is evaluated.
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(function.GetParameterNames());
    for (names->First(); !names->IsDone(); names->Next())
        function.SetParameter(names->GetCurrent(), 0.5f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 131072 bytes (1 << 17) are skipped.
    if (size > 1 << 17)
        return 0;
    // The copy adds the terminator that the C-string builders need. A NUL byte inside the input
    // ends the formula there.
    const std::string formula(reinterpret_cast<const char*>(data), size);
    const char* text = formula.c_str();

    {
        // Scoped, so the parsed formula is gone before the builders run.
        CParsedFormula parsed(text);
        if (parsed.IsValid())
            FuzzCheck(parsed.GetLexerErrorCount() == 0 && parsed.GetParserErrorCount() == 0,
                      "valid means no errors");
    }

    // The value is discarded: only reaching it without a fault is tested.
    const std::unique_ptr<IConstant> constant(BuildConstantFormula(text));
    if (constant)
        constant->GetValue();

    const std::unique_ptr<IFunction> function(BuildFunctionFormula(text, "x"));
    if (function)
    {
        // The clone is taken before any evaluation, so the comparison also catches evaluation that
        // changes the function.
        const std::unique_ptr<IFunction> copy(function->Clone());
        const std::unique_ptr<IFunction> back = PrintedBack(*function);
        FuzzCheck(back != nullptr, "a built function reads back from its printed form");
        for (const float x : kPoints)
        {
            const float value = function->Evaluate(x);
            FuzzCheck(Same(copy->Evaluate(x), value), "a clone evaluates the same");
            FuzzCheck(Same(back->Evaluate(x), value), "the printed form evaluates the same");
        }
    }

    // Variables are x and y, evaluated at (x, 2x), e.g. (-1.5, -3). The results are not checked.
    const std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> binary(
        BuildParametrizedBinaryFunctionFormula(text, "x", "y"));
    if (binary)
    {
        SetEveryParameter(*binary);
        for (const float x : kPoints)
            binary->GetFunction()->Evaluate(x, 2.0f * x);
    }
    return 0;
}
