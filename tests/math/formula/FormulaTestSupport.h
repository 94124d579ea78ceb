/*
 * Helpers that turn built formula objects into comparable strings for tests. DescribeObject writes
 * an object as typed XML, pulls out each type and value element in document order, and maps class
 * ids to short names through ClassName. TakeNames drains a name iterator into a sorted vector and
 * destroys the iterator.
 */
#pragma once

#include "core/iterators/Iterator.h"
#include "math/composites/BinaryFunctionComposition.h"
#include "math/composites/BinaryFunctionProxy.h"
#include "math/composites/ConstantComposition.h"
#include "math/composites/FunctionProxy.h"
#include "math/composites/FunctionsCombination.h"
#include "math/composites/FunctionsComposition.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Constant.h"
#include "math/functions/ConstantFunction.h"
#include "math/functions/Function.h"
#include "tests/math/MathTestSupport.h"

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Orvik::Math::Testing
{

// The short name of a class id that a built formula may contain.
inline std::string ClassName(const std::string& classId)
{
    namespace FL = FunctionsLibrary;
    // Pairs a class id with the short name it is shown as.
    struct Name
    {
        const char* classId;
        const char* name;
    };
    const Name names[] = {
        {CConstant::s_classId, "Constant"},
        {CConstantFunction::s_classId, "ConstantFunction"},
        {CConstantBinaryFunction::s_classId, "ConstantBinaryFunction"},
        {CConstantsCombination::s_classId, "ConstantsCombination"},
        {CFunctionsCombination::s_classId, "FunctionsCombination"},
        {CBinaryFunctionsCombination::s_classId, "BinaryFunctionsCombination"},
        {CConstantComposition::s_classId, "ConstantComposition"},
        {CFunctionsComposition::s_classId, "FunctionsComposition"},
        {CBinaryFunctionComposition::s_classId, "BinaryFunctionComposition"},
        {CFunctionProxy::s_classId, "FunctionProxy"},
        {CBinaryFunctionProxy::s_classId, "BinaryFunctionProxy"},
        {TFunction<&FL::Identity>::s_classId, "Identity"},
        {TFunction<&FL::Negate>::s_classId, "Negate"},
        {TFunction<&FL::Not>::s_classId, "Not"},
        {TFunction<&FL::Exp>::s_classId, "Exp"},
        {TFunction<&FL::Log>::s_classId, "Log"},
        {TFunction<&FL::Cosh>::s_classId, "Cosh"},
        {TFunction<&FL::Sinh>::s_classId, "Sinh"},
        {TFunction<&FL::Tanh>::s_classId, "Tanh"},
        {TFunction<&FL::SquareRoot>::s_classId, "SquareRoot"},
        {TFunction<&FL::Cos>::s_classId, "Cos"},
        {TFunction<&FL::Sin>::s_classId, "Sin"},
        {TFunction<&FL::Tan>::s_classId, "Tan"},
        {TFunction<&FL::Floor>::s_classId, "Floor"},
        {TFunction<&FL::Ceil>::s_classId, "Ceil"},
        {TFunction<&FL::Round>::s_classId, "Round"},
        {TFunction<&FL::Abs>::s_classId, "Abs"},
        {TBinaryFunction<&FL::Or>::s_classId, "Or"},
        {TBinaryFunction<&FL::And>::s_classId, "And"},
        {TBinaryFunction<&FL::Equality>::s_classId, "Equality"},
        {TBinaryFunction<&FL::NotEqual>::s_classId, "NotEqual"},
        {TBinaryFunction<&FL::LowerThan>::s_classId, "LowerThan"},
        {TBinaryFunction<&FL::LowerThanEqual>::s_classId, "LowerThanEqual"},
        {TBinaryFunction<&FL::GreaterThan>::s_classId, "GreaterThan"},
        {TBinaryFunction<&FL::GreaterThanEqual>::s_classId, "GreaterThanEqual"},
        {TBinaryFunction<&FL::Sum>::s_classId, "Sum"},
        {TBinaryFunction<&FL::Difference>::s_classId, "Difference"},
        {TBinaryFunction<&FL::Product>::s_classId, "Product"},
        {TBinaryFunction<&FL::Division>::s_classId, "Division"},
        {TBinaryFunction<&FL::Power>::s_classId, "Power"},
        {TBinaryFunction<&FL::Min>::s_classId, "Min"},
        {TBinaryFunction<&FL::Max>::s_classId, "Max"},
        {TBinaryFunction<&FL::Average>::s_classId, "Average"},
        {TBinaryFunction<&FL::X>::s_classId, "X"},
        {TBinaryFunction<&FL::Y>::s_classId, "Y"},
    };
    for (const Name& name : names)
    {
        // classId is a std::string, so this compares text, not pointers.
        if (classId == name.classId)
            return name.name;
    }
    // Unknown ids are returned unchanged, so a description still shows classes that are not in the
    // table.
    return classId;
}

// The classes of a built object and its parts, in the order of its stored form (every part before
// the merge of a combination; the operand before the unary function of a curve's composition, the
// unary function first in the other compositions), with each constant's value in brackets: the
// formula 2*x+1 as a curve is "FunctionsCombination FunctionsCombination ConstantFunction[2]
// Identity Product ConstantFunction[1] Sum".
inline std::string DescribeObject(const Serialization::ITypeSerializable& object)
{
    const std::string xml = WriteTypedXml(&object);
    // Group 1 matches a type and group 2 a value. The regex is static so it is compiled once per
    // program.
    static const std::regex item("<type>([^<]*)</type>|<value>([^<]*)</value>");
    std::string description;
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), item); match != std::sregex_iterator();
         ++match)
    {
        // Types are separated by spaces. A value is appended straight after the type before it,
        // giving "Constant[2]".
        if ((*match)[1].matched)
            description += (description.empty() ? "" : " ") + ClassName((*match)[1].str());
        else
            description += "[" + (*match)[2].str() + "]";
    }
    return description;
}

// The names an iterator yields, sorted; the iterator is destroyed.
inline std::vector<std::string> TakeNames(Containers::TIConstValueIterator<const char*>* iterator)
{
    // Taking ownership first means the iterator is destroyed on every path, including the empty
    // one; a null iterator yields no names.
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> owned(iterator);
    std::vector<std::string> names;
    if (!owned)
        return names;
    for (owned->First(); !owned->IsDone(); owned->Next())
        names.emplace_back(owned->GetCurrent());
    // Sorting makes comparisons independent of the order in which the iterator yields names.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace Orvik::Math::Testing
