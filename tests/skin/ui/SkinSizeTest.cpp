#include "skin/ui/SkinSize.h"

#include "tests/skin/ui/HostileImages.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

// What a skin file's root tells of its window's size, read from the root alone: the given width and height,
// else a background image's own size unless it is tiled; a root that gives no size leaves it to the content;
// a file whose SKIN root cannot be read is unreadable. Nothing past the root is read, so what follows it
// (broken XML, an include of a pipe) neither counts nor holds the reader.

namespace Orvik::SkinEngine::Testing
{
namespace
{

using EResult = CSkinSizeReader::EResult;

TEST(SkinSizeTest, TheRootAloneTellsTheSize)
{
    Orvik::Testing::CTemporaryFolder folder;
    const std::string dir = folder.Path() + "/";
    WriteZeroPng(dir + "back.png", 120, 80, 2);
    ASSERT_EQ(mkfifo((dir + "pipe.xml").c_str(), 0600), 0);
    const struct
    {
        const char* name;
        const char* text;
        EResult result;
        int width;
        int height;
    } cases[] = {
        {"given", R"(<SKIN width="300" height="200"><CELL/></SKIN>)", EResult::kGiven, 300, 200},
        {"given over an image", R"(<SKIN background_image="back.png" width="30" height="20"/>)",
         EResult::kGiven, 30, 20},
        {"an image's own size", R"(<SKIN background_image="back.png"/>)", EResult::kGiven, 120, 80},
        {"a stretched image", R"(<SKIN background_image="back.png" stretch="true"/>)", EResult::kGiven, 120,
         80},
        {"broken past the root", R"(<SKIN width="30" height="20"><CELL></SKIN>)", EResult::kGiven, 30, 20},
        {"an include of a pipe past the root",
         R"(<SKIN width="30" height="20"><INCLUDE file="pipe.xml"/></SKIN>)", EResult::kGiven, 30, 20},
        {"a tiled image", R"(<SKIN background_image="back.png" repeat="true"/>)", EResult::kFromContent, 0,
         0},
        {"a missing image", R"(<SKIN background_image="gone.png"/>)", EResult::kFromContent, 0, 0},
        {"no size", R"(<SKIN><CELL width="10" height="10"/></SKIN>)", EResult::kFromContent, 0, 0},
        {"a width alone", R"(<SKIN width="30" background_image="back.png"/>)", EResult::kFromContent, 0, 0},
        {"a width of none", R"(<SKIN width="0" height="20"/>)", EResult::kFromContent, 0, 0},
        {"another root", R"(<MODEL width="30" height="20"/>)", EResult::kUnreadable, 0, 0},
        {"no XML", "not a skin", EResult::kUnreadable, 0, 0},
        {"empty", "", EResult::kUnreadable, 0, 0},
    };
    CSkinSizeReader reader;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "skin.xml";
        std::ofstream(path) << c.text;
        Core::C2DSize size(-1, -1);
        EXPECT_EQ(reader.Read(path.c_str(), size), c.result);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    Core::C2DSize size;
    EXPECT_EQ(reader.Read((dir + "gone.xml").c_str(), size), EResult::kUnreadable);
    EXPECT_EQ(reader.Read((dir + "pipe.xml").c_str(), size), EResult::kUnreadable);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
