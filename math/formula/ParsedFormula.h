#pragma once

#include "math/formula/FormulaNode.h"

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
// place, so it must stay unchanged while this object lives. The runtime reports every lexical and
// syntax error on stderr as it finds it.
class CParsedFormula
{
public:
    // A null text makes nothing: no tree, and IsValid is false.
    explicit CParsedFormula(const char* formula);
    ~CParsedFormula();
    CParsedFormula(const CParsedFormula&) = delete;
    CParsedFormula& operator=(const CParsedFormula&) = delete;

    // True when there is a tree and neither the lexer nor the parser reported an error. A tree
    // left by error recovery is never valid, even when the tokens that remain form an expression.
    bool IsValid() const;
    // The number of lexical errors, one per report on stderr.
    int GetLexerErrorCount() const;
    // The parser's error count; errors found while it is already recovering are not counted.
    int GetParserErrorCount() const;
    // The root of the start rule's tree; a null view when nothing was parsed.
    CFormulaNode GetTree() const;

private:
    ANTLR3_INPUT_STREAM_struct* mInput = nullptr;
    FormulaLexer_Ctx_struct* mLexer = nullptr;
    ANTLR3_COMMON_TOKEN_STREAM_struct* mTokens = nullptr;
    FormulaParser_Ctx_struct* mParser = nullptr;
    CFormulaNode mTree;
};

} // namespace Orvik::Math
