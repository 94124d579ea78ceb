#pragma once

#include "math/formula/FormulaNode.h"

namespace Orvik::Core
{
class IMessageLog;
}

struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct FormulaLexer_Ctx_struct;
struct FormulaParser_Ctx_struct;

namespace Orvik::Math
{

// One formula run through the formula lexer and parser: the runtime's 8-bit string input stream
// over the text (named after the text itself), the lexer, a common token stream and the parser,
// whose start rule runs in the constructor. The tree and its texts live in these objects, which
// the destructor frees: parser, token stream, lexer, then input stream. The text is read in
// place, so it must stay unchanged while this object lives. Lexical and syntax errors are reported as
// they are found, as information messages to the log given (never to standard error), or nowhere without
// one; the lexer reports its first error and stops there.
// The parser, the builders and the objects they build recurse once per level of nesting, so a
// hostile formula could overflow the stack: one nested too deeply is refused before the parser
// runs, and one whose tree is too deep is refused before anything walks the tree. Neither writes
// a report.
class CParsedFormula
{
public:
    // The deepest nesting parsed: open parentheses plus prefix operators written in a row
    // (CFormulaNestingGauge).
    static constexpr int s_maxNestingDepth = 256;
    // The deepest tree kept valid, in nodes from the root to a leaf. Chains of operators deepen
    // the tree without nesting (1+1+...+1 is a tree as deep as the chain is long).
    static constexpr int s_maxTreeDepth = 1024;

    // The longest formula text parsed, in bytes; a longer one is refused before the lexer runs.
    static constexpr int s_maxLength = 65536;

    // A null text, or one longer than s_maxLength, makes nothing: no tree, no report, and IsValid is false.
    explicit CParsedFormula(const char* formula, Core::IMessageLog* diagnostics = nullptr);
    ~CParsedFormula();
    CParsedFormula(const CParsedFormula&) = delete;
    CParsedFormula& operator=(const CParsedFormula&) = delete;

    // True when there is a tree, neither the lexer nor the parser reported an error and the
    // formula is within both depth bounds. A tree left by error recovery is never valid, even when
    // the tokens that remain form an expression.
    bool IsValid() const;
    // True when the formula was refused for its nesting (then it was not parsed: no parser error)
    // or for the depth of its tree; either way there is no tree.
    bool IsTooDeep() const { return mTooDeep; }
    // The number of lexical errors: 0, or 1 since the lexer stops at its first.
    int GetLexerErrorCount() const;
    // The parser's error count; errors found while it is already recovering are not counted.
    int GetParserErrorCount() const;
    // The root of the start rule's tree; a null view when nothing was parsed or the formula is too
    // deep.
    CFormulaNode GetTree() const;

private:
    ANTLR3_INPUT_STREAM_struct* mInput = nullptr;
    FormulaLexer_Ctx_struct* mLexer = nullptr;
    ANTLR3_COMMON_TOKEN_STREAM_struct* mTokens = nullptr;
    FormulaParser_Ctx_struct* mParser = nullptr;
    CFormulaNode mTree;
    bool mTooDeep = false;
};

} // namespace Orvik::Math
