// Every public header of the formula language, included together: none of them may bring the generated
// parser's token macros (PLUS, NOT, STRING, ...) into the files of its users.
#include "math/formula/BuildFormula.h"
#include "math/formula/FormulaBuilder.h"
#include "math/formula/FormulaNesting.h"
#include "math/formula/FormulaNode.h"
#include "math/formula/FormulaObjects.h"
#include "math/formula/FormulaTokenType.h"
#include "math/formula/ParametrizedFormulaBuilder.h"
#include "math/formula/ParametrizedFunction.h"
#include "math/formula/ParsedFormula.h"

#include <gtest/gtest.h>

#if defined(PLUS) || defined(MINUS) || defined(NOT) || defined(STRING) || defined(IDENT) || defined(PARAM)
#error "a public formula header defines the generated parser's token macros"
#endif

// Naming the enumerator compiles only while no macro of that name is defined.
TEST(FormulaHeadersTest, TokenTypesAreNamedWithoutMacros)
{
    EXPECT_NE(static_cast<int>(Orvik::Math::FormulaTokenType::PLUS), 0);
}
