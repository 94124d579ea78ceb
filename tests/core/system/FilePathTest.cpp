/*
 * Checks CFilePath. Normalize turns backslashes into slashes and collapses repeated separators,
 * and Append adds a separator only when one is needed. The part getters return new[] texts that
 * the caller frees, and MakeRelative and MakeAbsolute convert against a base and report whether
 * they changed the path. The filesystem helpers create one directory level and test for existence
 * inside a temporary folder.
 */
#include "core/system/FilePath.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

using Orvik::System::CFilePath;

namespace
{

// Takes ownership so that delete[] frees the text, and turns a null result into "(null)" so it
// fails the comparison visibly.
std::string Text(char* owned)
{
    const std::unique_ptr<char[]> holder(owned);
    return holder ? std::string(holder.get()) : std::string("(null)");
}

using Orvik::Testing::CTemporaryFolder;

} // namespace

TEST(FilePathTest, Normalize)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // Each run of slashes or backslashes becomes one '/', and a trailing separator is kept, so
    // "\\\\" becomes "/".
    const Case cases[] = {
        {"C:\\dir\\\\file", "C:/dir/file"},
        {"//a///b/", "/a/b/"},
        {"name.xml", "name.xml"},
        {"", ""},
        {"a\\/b", "a/b"},
        {"/", "/"},
        {"\\\\", "/"},
        {"a/b", "a/b"},
    };
    for (const Case& c : cases)
    {
        CFilePath path(c.path);
        path.Normalize();
        EXPECT_STREQ(path.GetText(), c.expected) << c.path;
    }
    CFilePath null(nullptr);
    EXPECT_STREQ(null.GetText(), "");
}

TEST(FilePathTest, AppendAndInsertBeforeExtension)
{
    struct AppendCase
    {
        const char* path;
        const char* component;
        const char* expected;
    };
    // A separator is added only after a non-empty path that does not end in '/'. The component's
    // own leading slash is kept, and an empty component still adds the separator.
    const AppendCase appends[] = {
        {"", "x", "x"},      {"a", "b", "a/b"}, {"a/", "b", "a/b"},
        {"a", "/b", "a//b"}, {"a", "", "a/"},   {"/", "b", "/b"},
    };
    for (const AppendCase& c : appends)
    {
        CFilePath path(c.path);
        path.Append(c.component);
        EXPECT_STREQ(path.GetText(), c.expected) << c.path << " + " << c.component;
    }

    struct InsertCase
    {
        const char* path;
        const char* expected;
    };
    // The last '.' anywhere in the path is used, so "a.b/c" gets the suffix in the folder name,
    // while a path without a dot stays as it was.
    const InsertCase inserts[] = {
        {"a/skin.xml", "a/skin_big.xml"},
        {"a.b/c", "a_big.b/c"},
        {"noext", "noext"},
        {"x.tar.gz", "x.tar_big.gz"},
    };
    for (const InsertCase& c : inserts)
    {
        CFilePath path(c.path);
        path.InsertBeforeExtension("_big");
        EXPECT_STREQ(path.GetText(), c.expected) << c.path;
    }
}

TEST(FilePathTest, FileNameAndDirectoryParts)
{
    struct Case
    {
        const char* path;
        const char* fileName;
        const char* directory;
        const char* withoutExtension;
    };
    // The directory keeps its trailing slash, a trailing slash leaves an empty file name, and only
    // the last extension is removed.
    const Case cases[] = {
        {"/a/b/", "", "/a/b/", ""},
        {"file.txt", "file.txt", "", "file"},
        {"dir/x.tar.gz", "x.tar.gz", "dir/", "x.tar"},
        {"/abs/README", "README", "/abs/", "README"},
        {"a.b/c", "c", "a.b/", "c"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const CFilePath path(c.path);
        EXPECT_EQ(Text(path.GetFileName()), c.fileName) << c.path;
        EXPECT_EQ(Text(path.GetDirectory()), c.directory) << c.path;
        EXPECT_EQ(Text(path.GetFileNameWithoutExtension()), c.withoutExtension) << c.path;
    }
}

TEST(FilePathTest, MakeRelative)
{
    struct Case
    {
        const char* path;
        const char* base;
        bool made;
        const char* expected;
    };
    // Both sides are normalized and compared ignoring case. The base must end at a separator, so
    // "/a/b" does not hold "/a/bc". A path equal to the base returns false unchanged, while
    // "/a/b/" becomes "".
    const Case cases[] = {
        {"/users/X/presets/Live/a.preset", "/Users/x/Presets", true, "Live/a.preset"},
        {"/Users/x/Presets", "/Users/x/Presets", false, "/Users/x/Presets"},
        {"/a/b/c", "/a/b/", true, "c"},
        {"/A/B//c\\d", "/a//b", true, "c/d"},
        {"/a/bc/d", "/a/b", false, "/a/bc/d"},
        {"/a/b/", "/a/b", true, ""},
        {"/other/a", "/a", false, "/other/a"},
    };
    for (const Case& c : cases)
    {
        CFilePath path(c.path);
        EXPECT_EQ(path.MakeRelative(c.base), c.made) << c.path << " from " << c.base;
        EXPECT_STREQ(path.GetText(), c.expected) << c.path << " from " << c.base;
    }
}

TEST(FilePathTest, MakeAbsolute)
{
    struct Case
    {
        const char* path;
        const char* base;
        bool made;
        const char* expected;
    };
    // An absolute path stays as it is and returns false. The base is normalized but the relative
    // part is not, so "y//z" keeps its double slash. An empty base returns true and leaves the
    // path as it was.
    const Case cases[] = {
        {"/x", "/a", false, "/x"},        {"/x", "", false, "/x"}, {"x", "/a//b", true, "/a/b/x"},
        {"y//z", "/a/", true, "/a/y//z"}, {"", "/a", true, "/a/"}, {"x", "", true, "x"},
    };
    for (const Case& c : cases)
    {
        CFilePath path(c.path);
        EXPECT_EQ(path.MakeAbsolute(c.base), c.made) << c.path << " on " << c.base;
        EXPECT_STREQ(path.GetText(), c.expected) << c.path << " on " << c.base;
    }

    // Relative and absolute are inverse for a path below the base.
    CFilePath path("/Data/Presets/Live/a.preset");
    ASSERT_TRUE(path.MakeRelative("/Data/Presets"));
    ASSERT_TRUE(path.MakeAbsolute("/Data/Presets"));
    EXPECT_STREQ(path.GetText(), "/Data/Presets/Live/a.preset");
}

TEST(FilePathTest, DetachHandsOverTheTextAndAttachTakesItBack)
{
    CFilePath path("/a/b");
    // The caller owns the detached text, and the path keeps only an empty text.
    char* text = path.Detach();
    EXPECT_STREQ(text, "/a/b");
    EXPECT_STREQ(path.GetText(), "");
    path.Attach(text);
    EXPECT_STREQ(path.GetText(), "/a/b");

    // A path that was emptied hands out a real, empty text.
    CFilePath emptied("/a/b/");
    ASSERT_TRUE(emptied.MakeRelative("/a/b"));
    // Both an emptied path and a default path hand out a real empty array rather than null, which
    // Text would show as "(null)".
    EXPECT_EQ(Text(emptied.Detach()), "");
    EXPECT_EQ(Text(CFilePath().Detach()), "");
}

TEST(FilePathTest, CreateDirectoryAndExists)
{
    const CTemporaryFolder folder("orvik-path");
    ASSERT_FALSE(folder.Path().empty());
    const std::string created = folder.Path() + "/Dovrel Audio";
    EXPECT_FALSE(CFilePath::Exists(created.c_str()));

    // Under a umask of 022 a 0700 result shows the directory is created without group or other
    // access. The previous mask is put back right after.
    const mode_t mask = umask(022);
    EXPECT_TRUE(CFilePath::CreateDirectory(created.c_str()));
    umask(mask);
    struct stat status
    {
    };
    ASSERT_EQ(stat(created.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(CFilePath::Exists(created.c_str()));

    // An existing folder is fine; a missing parent or a file in the way is not.
    EXPECT_TRUE(CFilePath::CreateDirectory(created.c_str()));
    // Only one level is created, so a missing parent fails.
    EXPECT_FALSE(CFilePath::CreateDirectory((folder.Path() + "/missing/child").c_str()));
    const std::string file = folder.Path() + "/file";
    std::ofstream(file) << "x";
    EXPECT_TRUE(CFilePath::Exists(file.c_str()));
    // Exists is true for a plain file, yet CreateDirectory fails on it.
    EXPECT_FALSE(CFilePath::CreateDirectory(file.c_str()));
    EXPECT_FALSE(CFilePath::Exists((folder.Path() + "/missing").c_str()));
}
