/*
 * Checks CCharStringTokenizer, which splits a CCharString at every occurrence of one separator
 * character. Iteration runs GetFirst, then GetToken and GetNext until IsFinished. Empty tokens
 * between, before or after separators are kept, an empty source yields none, and once finished the
 * token is empty. GetFirst rewinds, so one tokenizer can be walked again.
 */
#include "core/strings/CharStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orvik::Core::CCharString;
using Orvik::Core::CCharStringTokenizer;

namespace
{

std::vector<std::string> Tokens(CCharStringTokenizer& tokenizer)
{
    std::vector<std::string> tokens;
    // GetFirst both starts and restarts the walk, so each call to Tokens sees every token.
    for (tokenizer.GetFirst(); !tokenizer.IsFinished(); tokenizer.GetNext())
    {
        tokens.emplace_back(tokenizer.GetToken().GetText());
    }
    return tokens;
}

} // namespace

TEST(CharStringTokenizerTest, SplitsAtEverySeparatorKeepingEmptyTokens)
{
    struct Case
    {
        const char* source;
        char separator;
        std::vector<std::string> expected;
    };
    // A lone separator gives two empty tokens, while an empty source gives no token at all.
    const Case cases[] = {
        {"a;b;", ';', {"a", "b", ""}},
        {"a,,b", ',', {"a", "", "b"}},
        {";", ';', {"", ""}},
        {"", ';', {}},
        {"abc", ';', {"abc"}},
        {";a", ';', {"", "a"}},
        {"one two three", ' ', {"one", "two", "three"}},
    };
    for (const Case& c : cases)
    {
        const CCharString source(c.source);
        CCharStringTokenizer tokenizer(source, c.separator);
        EXPECT_EQ(Tokens(tokenizer), c.expected) << "'" << c.source << "'";
        EXPECT_TRUE(tokenizer.IsFinished());
        EXPECT_STREQ(tokenizer.GetToken().GetText(), "");
    }
}

TEST(CharStringTokenizerTest, GetFirstRestartsForASecondPass)
{
    const CCharString source("x|y|z");
    CCharStringTokenizer tokenizer(source, '|');
    const std::vector<std::string> first = Tokens(tokenizer);
    const std::vector<std::string> second = Tokens(tokenizer);
    EXPECT_EQ(first, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(second, first);

    // Calling GetFirst after GetNext rewinds to the first token.
    tokenizer.GetFirst();
    tokenizer.GetNext();
    tokenizer.GetFirst();
    EXPECT_STREQ(tokenizer.GetToken().GetText(), "x");
}
