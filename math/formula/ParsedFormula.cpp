#include "math/formula/ParsedFormula.h"

#include "core/log/MessageLog.h"
#include "core/strings/CharString.h"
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

// Where the diagnostics of the formula being parsed on this thread go: the caller's log, or nowhere when it
// is null. Parsing runs entirely inside the constructor, so this only lives that long.
struct CDiagnostics
{
    Core::IMessageLog* log = nullptr;
    const char* formula = nullptr;
};
thread_local CDiagnostics t_diagnostics;

// Replaces the runtime's error display, which writes to standard error (inside a host): the diagnostic goes
// to the caller's log as information, naming the formula, the position and, where known, the token that was
// expected.
const char* DescribeException(ANTLR3_UINT32 type)
{
    switch (type)
    {
    case ANTLR3_UNWANTED_TOKEN_EXCEPTION:
        return "extraneous input";
    case ANTLR3_MISSING_TOKEN_EXCEPTION:
        return "missing input";
    case ANTLR3_MISMATCHED_TOKEN_EXCEPTION:
        return "mismatched input";
    case ANTLR3_NO_VIABLE_ALT_EXCEPTION:
        return "no viable alternative";
    case ANTLR3_EARLY_EXIT_EXCEPTION:
        return "incomplete input";
    default:
        return "unexpected input";
    }
}

void ReportRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames)
{
    if (t_diagnostics.log == nullptr)
        return;
    const pANTLR3_EXCEPTION exception = recognizer->state->exception;
    const bool lexical = recognizer->type == ANTLR3_TYPE_LEXER;
    Core::CCharString text(t_diagnostics.formula);
    text.Append(lexical ? ": lexical error" : ": syntax error", false);
    if (exception != nullptr)
    {
        Core::CCharString detail;
        if (lexical)
        {
            const auto c = static_cast<int>(exception->c);
            if (c > 32 && c < 127)
                detail.Format(" at character %d: unexpected '%c'",
                              static_cast<int>(exception->charPositionInLine) + 1, c);
            else
                detail.Format(" at character %d: unexpected character",
                              static_cast<int>(exception->charPositionInLine) + 1);
        }
        else
        {
            detail.Format(": %s", DescribeException(exception->type));
            const auto token = static_cast<pANTLR3_COMMON_TOKEN>(exception->token);
            const pANTLR3_STRING tokenText = token != nullptr && token->type != ANTLR3_TOKEN_EOF &&
                                                     exception->type != ANTLR3_MISSING_TOKEN_EXCEPTION
                                                 ? token->getText(token)
                                                 : nullptr;
            if (tokenText != nullptr && tokenText->chars != nullptr)
            {
                detail.Append(" '", false);
                detail.Append(reinterpret_cast<const char*>(tokenText->chars), false);
                detail.Append("'", false);
            }
        }
        text.AppendString(detail, false);
        const bool expectsToken = exception->type == ANTLR3_UNWANTED_TOKEN_EXCEPTION ||
                                  exception->type == ANTLR3_MISSING_TOKEN_EXCEPTION ||
                                  exception->type == ANTLR3_MISMATCHED_TOKEN_EXCEPTION;
        if (!lexical && expectsToken && exception->expecting == ANTLR3_TOKEN_EOF)
            text.Append(", expected <EOF>", false);
        else if (!lexical && expectsToken && tokenNames != nullptr && exception->expecting > 0 &&
                 exception->expecting <= static_cast<ANTLR3_UINT32>(FormulaTokenType::COMMA))
        {
            text.Append(", expected ", false);
            text.Append(reinterpret_cast<const char*>(tokenNames[exception->expecting]), false);
        }
    }
    t_diagnostics.log->AddMessage(2, text.GetText(), 0);
}

// Gives the parsing thread's diagnostics to a log for the lifetime of the scope.
class CDiagnosticsScope
{
public:
    CDiagnosticsScope(Core::IMessageLog* log, const char* formula) : m_previous(t_diagnostics)
    {
        t_diagnostics = {log, formula};
    }
    ~CDiagnosticsScope() { t_diagnostics = m_previous; }
    CDiagnosticsScope(const CDiagnosticsScope&) = delete;
    CDiagnosticsScope& operator=(const CDiagnosticsScope&) = delete;

private:
    CDiagnostics m_previous;
};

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

CParsedFormula::CParsedFormula(const char* formula, Core::IMessageLog* diagnostics)
{
    if (formula == nullptr)
        return;
    const CDiagnosticsScope scope(diagnostics, formula);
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
    mLexer->pLexer->rec->displayRecognitionError = ReportRecognitionError;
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
    mParser->pParser->rec->displayRecognitionError = ReportRecognitionError;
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
