/*
 * Drives the file dialogs through scripted panel answers. Each test queues a response and an
 * optional chosen path, then runs an open or save dialog through RunAnswering. It checks the
 * returned path and the panel request the script recorded: folder, proposed file, title, types,
 * save flag and packages-as-folders. The fixture resets the script before and after every test.
 */
#include "gui/dialogs/FileDialog.h"
#include "platform/appkit/panels/ScriptedAnswers.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI::Dialogs
{
namespace
{

namespace Script = Cocoa::Script;

class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { Script::Reset(); }
    void TearDown() override { Script::Reset(); }

    // Runs the dialog answering OK with the path; the path it returns, or "<cancelled>".
    static std::string RunAnswering(CFileDialog& dialog, Cocoa::NSModalResponse response,
                                    const std::string& answer = {})
    {
        Script::QueuePanelAnswer(response, answer);
        // The path starts non-null, so a cancelled run passes only if Run itself writes nullptr
        // into the out-parameter.
        char* path = reinterpret_cast<char*>(1);
        bool confirmed = dialog.Run(nullptr, path);
        // The caller owns the buffer Run hands back, and it is released with delete[] when the
        // helper returns.
        std::unique_ptr<char[]> owned(path);
        // Run's result must agree with the out-parameter: true with a path, false with none.
        EXPECT_EQ(confirmed, path != nullptr);
        return path ? std::string(path) : "<cancelled>";
    }
};

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionOnlyToANameWithout)
{
    struct Case
    {
        const char* chosen;
        const char* expected;
    };
    // The extension is added only when the last path component has no dot. The dot in "dir.v2"
    // does not count, while "mine.x" keeps its own extension even though it is not "preset".
    const Case cases[] = {
        {"/home/u/mine", "/home/u/mine.preset"},
        {"/home/u/mine.txt", "/home/u/mine.txt"},
        {"dir.v2/mine", "dir.v2/mine.preset"},
        {"/a.b/c.d/mine.x", "/a.b/c.d/mine.x"},
        {"mine", "mine.preset"},
    };
    for (const Case& c : cases)
    {
        CFileSaveDialog dialog;
        dialog.SetDefaultExtension("preset");
        EXPECT_EQ(RunAnswering(dialog, Cocoa::NSModalResponseOK, c.chosen), c.expected) << c.chosen;
    }
    // Without SetDefaultExtension the chosen name comes back unchanged, even when it has no dot.
    CFileSaveDialog plain;
    EXPECT_EQ(RunAnswering(plain, Cocoa::NSModalResponseOK, "dir.v2/mine"), "dir.v2/mine");
}

TEST_F(FileDialogTest, CancelGivesNoPath)
{
    CFileSaveDialog save;
    save.SetDefaultExtension("preset");
    EXPECT_EQ(RunAnswering(save, Cocoa::NSModalResponseCancel), "<cancelled>");
    CFileOpenDialog open;
    EXPECT_EQ(RunAnswering(open, Cocoa::NSModalResponseCancel), "<cancelled>");
}

TEST_F(FileDialogTest, StartPathGivesFolderAndProposedName)
{
    struct Case
    {
        const char* start;
        const char* folder;
        const char* file;
    };
    // The folder keeps its trailing separator, and backslashes become slashes with the doubled one
    // collapsed. A bare name gives an empty folder, and a null start gives neither a folder nor a
    // file.
    const Case cases[] = {
        {"/presets/banks/warm.preset", "/presets/banks/", "warm.preset"},
        {"warm.preset", "", "warm.preset"},
        {"C:\\skins\\\\dark.xml", "C:/skins/", "dark.xml"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
    {
        CFileSaveDialog dialog;
        dialog.SetInitialPath(c.start);
        RunAnswering(dialog, Cocoa::NSModalResponseCancel);
        ASSERT_FALSE(Script::PanelsShown().empty());
        const Script::PanelRequest& asked = Script::PanelsShown().back();
        EXPECT_EQ(asked.directory, c.folder) << (c.start ? c.start : "null");
        EXPECT_EQ(asked.file, c.file);
        EXPECT_TRUE(asked.save);
    }
}

TEST_F(FileDialogTest, OpenPassesFiltersTitleAndBrowsesPackagesAsFolders)
{
    CFileOpenDialog open;
    open.SetTitle("Load Preset");
    open.AddFilter("Presets Files (*.preset)", "preset");
    open.AddFilter("Skin Files (*.xml)", "xml");
    open.SetInitialPath("/home/u/a.preset");
    EXPECT_EQ(RunAnswering(open, Cocoa::NSModalResponseOK, "/home/u/b.preset"), "/home/u/b.preset");
    const Script::PanelRequest& asked = Script::PanelsShown().back();
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.title, "Load Preset");
    // The panel's types are the filters' extensions, in the order the filters were added.
    EXPECT_EQ(asked.types, (std::vector<std::string>{"preset", "xml"}));
    EXPECT_TRUE(asked.packagesAsFolders);

    // Without filters every file can be chosen.
    CFileOpenDialog any;
    any.SetTitle(nullptr);
    EXPECT_EQ(RunAnswering(any, Cocoa::NSModalResponseOK, "/x/y.bin"), "/x/y.bin");
    EXPECT_TRUE(Script::PanelsShown().back().types.empty());
    EXPECT_TRUE(Script::PanelsShown().back().packagesAsFolders);

    CFileSaveDialog save;
    save.AddFilter("Presets Files (*.preset)", "preset");
    RunAnswering(save, Cocoa::NSModalResponseCancel);
    EXPECT_EQ(Script::PanelsShown().back().types, (std::vector<std::string>{"preset"}));
    // Save panels also browse packages as folders and take their filters' extensions as types.
    EXPECT_TRUE(Script::PanelsShown().back().packagesAsFolders);
}

} // namespace
} // namespace Orvik::GUI::Dialogs
