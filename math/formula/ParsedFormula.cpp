#include "math/formula/ParsedFormula.h"

#include "math/formula/FormulaNesting.h"

#include <cstdint>
#include <cstring>

// Last: the generated headers define a macro for every token name.
#include "math/formula/FormulaLexer.h"
#include "math/formula/FormulaParser.h"

namespace Orvik::Math
{

namespace
{

// The runtime's lexer reports an error without counting it. This reports it the same way, through
// the recognizer's error display, and counts it in the lexer's own state. Then the lexer skips to the end
// of the text: the formula is refused anyway, and each report repeats the whole text, so a text full of
// bad characters would otherwise write its length squared to the log.
void CountAndReportLexerError(pANTLR3_BASE_RECOGNIZER recognizer)
{
    ++recognizer->state->errorCount;
    recognizer->displayRecognitionError(recognizer, recognizer->state->tokenNames);
    const auto lexer = static_cast<pANTLR3_LEXER>(recognizer->super);
    const pANTLR3_INPUT_STREAM input = lexer->input;
    const auto end = static_cast<pANTLR3_UINT8>(input->data) + input->sizeBuf;
    input->istream->seek(input->istream, reinterpret_cast<ANTLR3_MARKER>(end));
}

// Lexes the whole text (the token stream would do so on the parser's first look-ahead anyway) and
// measures the nesting of the tokens the parser would see.
int MeasureNesting(pANTLR3_COMMON_TOKEN_STREAM stream)
{
    const pANTLR3_VECTOR tokens = stream->getTokens(stream);
    Orvik::Math::CFormulaNestingGauge gauge;
    for (ANTLR3_UINT32 i = 0; i < tokens->count; ++i)
    {
        const auto token = static_cast<pANTLR3_COMMON_TOKEN>(tokens->get(tokens, i));
        if (token != nullptr && token->getChannel(token) == stream->channel)
            gauge.Feed(static_cast<Orvik::Math::FormulaTokenType>(token->getType(token)));
    }
    return gauge.GetMaxDepth();
}

} // namespace

CParsedFormula::CParsedFormula(const char* formula)
{
    if (formula == nullptr)
        return;
    const size_t length = std::strlen(formula);
    if (length > static_cast<size_t>(s_maxLength))
        return;
    // The 8-bit string stream only reads its data.
    auto* text = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(formula));
    mInput = antlr3StringStreamNew(text, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(length), text);
    if (mInput == nullptr)
        return;
    mLexer = FormulaLexerNew(mInput);
    if (mLexer == nullptr)
        return;
    mLexer->pLexer->rec->reportError = CountAndReportLexerError;
    mTokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(mLexer));
    if (mTokens == nullptr)
        return;
    if (MeasureNesting(mTokens) > s_maxNestingDepth)
    {
        mTooDeep = true;
        return;
    }
    mParser = FormulaParserNew(mTokens);
    if (mParser == nullptr)
        return;
    mTree = CFormulaNode(mParser->formulaExpression(mParser).tree);
    if (MeasureTreeDepth(mTree, s_maxTreeDepth) > s_maxTreeDepth)
    {
        // Dropped, so that nothing walks it recursively; the parser still frees it.
        mTooDeep = true;
        mTree = CFormulaNode();
    }
}

CParsedFormula::~CParsedFormula()
{
    if (mParser != nullptr)
        mParser->free(mParser);
    if (mTokens != nullptr)
        mTokens->free(mTokens);
    if (mLexer != nullptr)
        mLexer->free(mLexer);
    if (mInput != nullptr)
        mInput->close(mInput);
}

bool CParsedFormula::IsValid() const
{
    return !mTree.IsNull() && !mTooDeep && GetLexerErrorCount() == 0 && GetParserErrorCount() == 0;
}

int CParsedFormula::GetLexerErrorCount() const
{
    if (mLexer == nullptr)
        return 0;
    const pANTLR3_BASE_RECOGNIZER recognizer = mLexer->pLexer->rec;
    return static_cast<int>(recognizer->getNumberOfSyntaxErrors(recognizer));
}

int CParsedFormula::GetParserErrorCount() const
{
    if (mParser == nullptr)
        return 0;
    const pANTLR3_BASE_RECOGNIZER recognizer = mParser->pParser->rec;
    return static_cast<int>(recognizer->getNumberOfSyntaxErrors(recognizer));
}

CFormulaNode CParsedFormula::GetTree() const
{
    return mTree;
}

} // namespace Orvik::Math
