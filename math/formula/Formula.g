// The formula language: numeric expressions written in skin attributes and model files.
// The parser's tree is what the formula builders walk, so its shape, the node texts and the
// token types are an interface; change none of them without changing the builders.
grammar Formula;

options {
    language = C;
    output = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    // Token types 4 to 30 are fixed numbers. The tool would number them alphabetically, so they
    // come from FormulaTokens.tokens; the literals "(", ")" and "," then get 31, 32 and 33 in the
    // order in which the rules below first use them.
    tokenVocab = FormulaTokens;
}

tokens {
    PARAM;
    NEGATE;
}

// Parser rules. Every two-operand level is left-associative; a unary operator applies to a
// primary only, so it binds tighter than "^" and cannot be repeated without parentheses.

formulaExpression
    : logicalExpression EOF!
    ;

logicalExpression
    : andExpression (OR^ andExpression)*
    ;

andExpression
    : equalExpression (AND^ equalExpression)*
    ;

equalExpression
    : comparisonExpression ((EQUALS | NOTEQUALS)^ comparisonExpression)*
    ;

comparisonExpression
    : sumExpression ((LTH | LTEQ | GT | GTEQ)^ sumExpression)*
    ;

sumExpression
    : productExpression ((PLUS | MINUS)^ productExpression)*
    ;

productExpression
    : exponentExpression ((MULT | DIV | MOD)^ exponentExpression)*
    ;

exponentExpression
    : signedExpression (POW^ signedExpression)*
    ;

signedExpression
    : primaryExpression
    | NOT^ primaryExpression
    | MINUS primaryExpression -> ^(NEGATE primaryExpression)
    ;

primaryExpression
    : '('! logicalExpression ')'!
    | valueExpression
    ;

valueExpression
    : INTEGER
    | FLOAT
    | DATETIME
    | BOOLEAN
    | STRING
    | functionCall
    | parameterReference
    ;

functionCall
    : IDENT^ '('! (logicalExpression (','! logicalExpression)*)? ')'!
    ;

parameterReference
    : IDENT -> ^(PARAM IDENT)
    ;

// Lexer rules. The input is 8-bit: each byte is one character, so the ranges that reach \uFFFF
// end at 255 in practice. Keywords win over IDENT only when the word is not followed by a
// character that could continue an identifier.

STRING
    : '\'' (EscapeSequence | '\u0020'..'\u0026' | '\u0028'..'\u005B' | '\u005D'..'\uFFFF')* '\''
    ;

OR        : '||' | 'or' ;
AND       : '&&' | 'and' ;
EQUALS    : '==' | '=' ;
NOTEQUALS : '!=' | '<>' ;
LTH       : '<' ;
LTEQ      : '<=' ;
GT        : '>' ;
GTEQ      : '>=' ;
PLUS      : '+' ;
MINUS     : '-' ;
MULT      : '*' ;
DIV       : '/' ;
MOD       : '%' ;
POW       : '^' ;
NOT       : '!' | 'not' ;

INTEGER
    : ('0'..'9')+
    ;

FLOAT
    : ('0'..'9')* '.' ('0'..'9')+
    ;

DATETIME
    : '#' ('\u0000'..'\u0022' | '\u0024'..'\uFFFF')* '#'
    ;

BOOLEAN
    : 'true' | 'false'
    ;

IDENT
    : ('A'..'Z' | 'a'..'z' | '_' | '$') ('A'..'Z' | 'a'..'z' | '0'..'9' | '_' | '.' | '$')*
    ;

fragment
EscapeSequence
    : '\\' ('n' | 'r' | 't' | '\'' | '\\' | UnicodeEscape)
    ;

fragment
UnicodeEscape
    : 'u' HexDigit HexDigit HexDigit HexDigit
    ;

fragment
HexDigit
    : '0'..'9' | 'A'..'F' | 'a'..'f'
    ;

// One token per whitespace character; vertical tab is not whitespace.
WS
    : (' ' | '\t' | '\n' | '\u000C' | '\r') { $channel = HIDDEN; }
    ;
