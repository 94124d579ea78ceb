#pragma once

namespace Orvik::Math
{

// Token types of the formula language: the type of every token the lexer makes and of every
// node in the parser's tree. PARAM and NEGATE are made by the parser only; EscapeSequence,
// UnicodeEscape and HexDigit are parts of a STRING and never a token of their own.
// The generated lexer and parser headers define a macro for each of these names, so a file that
// includes them cannot name these enumerators.
enum class FormulaTokenType : int
{
    PARAM = 4,
    NEGATE = 5,
    STRING = 6,
    OR = 7,
    AND = 8,
    EQUALS = 9,
    NOTEQUALS = 10,
    LTH = 11,
    LTEQ = 12,
    GT = 13,
    GTEQ = 14,
    PLUS = 15,
    MINUS = 16,
    MULT = 17,
    DIV = 18,
    MOD = 19,
    POW = 20,
    NOT = 21,
    INTEGER = 22,
    FLOAT = 23,
    DATETIME = 24,
    BOOLEAN = 25,
    IDENT = 26,
    EscapeSequence = 27,
    UnicodeEscape = 28,
    HexDigit = 29,
    WS = 30,
    OPEN_PARENTHESIS = 31,
    CLOSE_PARENTHESIS = 32,
    COMMA = 33,
};

} // namespace Orvik::Math
