/*
 * Drives the skin editor through the EditorTest fixture and checks what a user would see: alerts
 * and file dialogs recorded by the scripted Cocoa layer, the loaded skin, the editor's size and
 * its saved state. Most tests set a preset or global skin that is missing or broken, call Open,
 * which also runs the work the editor posted, and then compare Alerts() and PanelTitles() with the
 * fallback from the preset skin to the global skin to the factory skin. Without a queued panel
 * answer, a file dialog ends as a cancel. FactorySkinTest reads the staged skin files directly and
 * makes no editor.
 */
#include "tests/plugin-ui/EditorFixture.h"

#include "core/strings/CharString.h"
#include "tests/skin/ui/HostileImages.h"
#include "tests/support/RepeatBudget.h"

#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// No box at all: neither the editor's nor a parsing report (error, warning or information).
TEST_F(EditorTest, OpensTheFactorySkinWithoutAnyBox)
{
    ASSERT_TRUE(Open());
    // AlertsShown is used rather than Alerts, so parsing reports count too: the factory skin must
    // parse without even a warning.
    EXPECT_TRUE(Cocoa::Script::AlertsShown().empty());
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
    int32_t width = 0;
    int32_t height = 0;
    m_editor->GetSize(width, height);
    // 652 x 240 is the factory skin's size; later cases that end on the factory skin expect the
    // same pair.
    EXPECT_EQ(width, 652);
    EXPECT_EQ(height, 240);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    // The path is the copy that SetUp made in the temporary data folder, not the staged one under
    // ORVIK_PLUGIN_DIR.
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), m_data + "/Skins/default.xml");
    // Opening again only re-parents; nothing is reloaded.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Cocoa::Script::AlertsShown().empty());
    // Open with no parent view is refused even though the editor is open.
    EXPECT_FALSE(m_editor->Open(nullptr));
}

// Both plug-ins stage the same factory skin, and every file it names (images, included files) ships beside
// it.
TEST(FactorySkinTest, EveryFileItNamesExistsInBothDataFolders)
{
    // A missing file reads as an empty string, so the checks below fail for a missing skin instead
    // of crashing.
    auto read = [](const std::string& path)
    {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string text = read(kFactorySkin);
    ASSERT_FALSE(text.empty());
    // Group 1 is any quoted attribute value ending in one of these extensions, taken as a path
    // relative to the Skins folder; for example, background_image="knob.png" gives knob.png.
    const std::regex fileValue(R"re("([^"]+\.(png|bmp|jpg|xml|ttf|model))")re");
    for (const char* plugin : {"ChorusStereo", "ChorusMono"})
    {
        const std::string folder = std::string(ORVIK_PLUGIN_DIR) + "/" + plugin + " data/Skins";
        EXPECT_EQ(read(folder + "/default.xml"), text) << plugin;
        int named = 0;
        // named is counted in the loop header; the check after the loop makes sure the pattern
        // matched something, since a pattern that matched nothing would let every check pass.
        for (std::sregex_iterator it(text.begin(), text.end(), fileValue), end; it != end; ++it, ++named)
            EXPECT_TRUE(std::filesystem::exists(folder + "/" + (*it)[1].str())) << plugin << ": " << (*it)[1];
        EXPECT_GT(named, 0);
    }
}

// The factory skin binds the nine parameters and the menu (besides undo and redo) and nothing else, and uses
// no font file, no cursor file and no 3D view.
TEST_F(EditorTest, TheFactorySkinBindsOnlyTheParametersAndTheEditorsActions)
{
    ASSERT_TRUE(Open());
    std::set<std::string> ids;
    // GetIdIterator returns a new iterator, which the unique_ptr deletes at the end of the test.
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(
        m_editor->GetSkinWindow().GetSkinData().GetSkinModel().GetDictionary()->GetIdIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.insert(names->GetCurrent());
    // Besides these four ids, one "dsp.input<i>" is expected per parameter, so nine parameters
    // give dsp.input0 to dsp.input8.
    std::set<std::string> expected = {"OpenMenu", "Undo", "Redo", "model_thread"};
    for (int i = 0; i < m_params.GetCount(); ++i)
        expected.insert("dsp.input" + std::to_string(i));
    EXPECT_EQ(ids, expected);

    std::ifstream in(kFactorySkin);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This is a plain substring search, so the word anywhere in the file fails the check, even
    // inside a comment.
    for (const char* unwanted : {"LOAD_FONT", "cursor", "VIEW_3D"})
        EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted;
}

TEST_F(EditorTest, AMissingPresetSkinFallsBackToTheGlobalSkinAfterTheUserCancels)
{
    // The preset names a file that does not exist, and no panel answer is queued, so the dialog
    // that asks for a replacement is cancelled.
    SetPresetSkin(m_folder.Path() + "/gone.xml");
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    ASSERT_TRUE(Open());
    // Each entry is message|informative; the parsing reports that Alerts() drops are not checked
    // here.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "Error|Could not load skin. Please choose a valid skin file.",
                            "Information|Loading global skin.",
                        }));
    EXPECT_EQ(PanelTitles(), std::vector<std::string>{"Choose skin for current preset"});
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
}

// Before the editor opens, its size is the one it opens at, read from the skin file alone: the preset's skin
// when its root tells the size (given, or a background image's own), else the next skin of the fallback (here
// the factory skin, which is global). After a close, the size it last had.
TEST_F(EditorTest, TheSizeBeforeTheOpenIsTheSizeItOpensAt)
{
    const std::string skins = m_data + "/Skins/";
    // These skins are written beside the factory copy so that knob.png resolves; without a given
    // size, the editor takes knob.png's own 64 x 4160.
    std::ofstream(skins + "backed.xml") << R"(<SKIN background_image="knob.png"/>)";
    std::ofstream(skins + "tiled.xml")
        << R"(<SKIN background_image="knob.png" repeat="true" width="40" height="50"/>)";
    const struct
    {
        const char* name;
        std::string path;
        int width;
        int height;
    } cases[] = {
        {"a background image's own size", skins + "backed.xml", 64, 4160},
        {"a tiled background, its size given", skins + "tiled.xml", 40, 50},
        {"a missing preset skin", m_folder.Path() + "/gone.xml", 652, 240},
        {"width and height given", Write("sized.xml", R"(<SKIN width="30" height="20"><CELL/></SKIN>)"), 30,
         20},
        {"a file that is no skin", Write("text.xml", "not a skin"), 652, 240},
        {"another root", Write("model.xml", "<MODEL/>"), 652, 240},
        {"an empty file", Write("empty.xml", ""), 652, 240},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh editor, so no size is left over from the case before; it needs
        // its connections again before the state is read.
        m_editor = std::make_unique<CAudioPluginSkinGUI>();
        Connect();
        SetPresetSkin(c.path);
        int32_t width = 0;
        int32_t height = 0;
        m_editor->GetSize(width, height);
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height)) << "before the open";
        ASSERT_TRUE(Open());
        m_editor->GetSize(width, height);
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height)) << "open";
        // After Close, GetSize still reports the size the editor had while open.
        m_editor->Close();
        m_editor->GetSize(width, height);
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height)) << "after the close";
    }
}

// Downloaded skins made to take the host's time and memory are refused, each with its message in the parsing
// report, and the editor falls back as for any skin that does not load.
TEST_F(EditorTest, HostilePresetSkinsAreRefusedAndTheGlobalSkinLoads)
{
    const auto repeat = [](const std::string& text, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += text;
        return out;
    };
    // Four IMAGE elements below name this one large file; the expected message sets the limit on
    // the images' total at 256 MB.
    SkinEngine::Testing::WriteZeroPng(m_folder.Path() + "/big.png", 8192, 8192, 2);
    // A named pipe with an image's name; the editor must refuse it as not a regular file instead
    // of reading from it.
    ASSERT_EQ(mkfifo((m_folder.Path() + "/pipe.png").c_str(), 0600), 0);
    // v0 is 10 bytes long, and each later variable is ten copies of the one before it, so
    // expanded, v3 is 10,000 bytes and v4 is 100,000, the first over the 65,536 limit.
    std::string variables = "<VARIABLE id=\"v0\" value=\"0123456789\"/>";
    for (int i = 1; i <= 9; ++i)
        variables += "<VARIABLE id=\"v" + std::to_string(i) + "\" value=\"" +
                     repeat("$v" + std::to_string(i - 1) + "$", 10) + "\"/>";
    const struct
    {
        const char* name;
        std::string body;
        const char* message;
    } cases[] = {
        {"repeats", repeat("<REPEAT count=\"10\">", 9) + "<CELL/>" + repeat("</REPEAT>", 9),
         "error: Too many elements: more than 200000 in one skin"},
        {"variables", variables, "error: 'VARIABLE': the value of 'value' is longer than 65536 bytes"},
        {"widgets", repeat("<TEXT value=\"a\">", 1000) + repeat("</TEXT>", 1000),
         "error: 'TEXT': widgets nested deeper than 256 levels, element not built."},
        {"image", repeat("<IMAGE image=\"big.png\"/>", 4),
         "big.png': the skin's images would take more than 256 MB, image not loaded."},
        {"pipe", "<IMAGE image=\"pipe.png\"/>", "pipe.png': not a regular file, image not loaded."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The script is reset as in SetUp, so the checks below see only this case's boxes.
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        m_editor = std::make_unique<CAudioPluginSkinGUI>();
        Connect();
        SetPresetSkin(Write(std::string(c.name) + ".xml", "<SKIN>" + c.body + "</SKIN>"));
        ASSERT_TRUE(Open());
        EXPECT_EQ(Alerts(), (std::vector<std::string>{
                                "Error|Could not load skin. Please choose a valid skin file.",
                                "Information|Loading global skin.",
                            }));
        const auto& shown = Cocoa::Script::AlertsShown();
        ASSERT_FALSE(shown.empty());
        // The parsing report comes before the editor's own boxes. Its text holds more than the one
        // message, so only the presence of that message is checked, and a failure prints the first
        // 500 characters.
        EXPECT_EQ(shown[0].message, "Skin Parsing Error");
        EXPECT_NE(shown[0].informative.find(c.message), std::string::npos)
            << shown[0].informative.substr(0, 500);
        EXPECT_TRUE(m_editor->UsesGlobalSkin());
        EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
        m_editor.reset();
    }
}

TEST_F(EditorTest, AMissingGlobalSkinFallsBackToTheFactorySkinWhichBecomesGlobal)
{
    // Connect runs again after the settings change, before the editor opens.
    m_settings->SetSkinFile((m_folder.Path() + "/gone.xml").c_str());
    Connect();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"Error|Could not load skin. Please choose a valid skin file."});
    // Cancelling the global skin's dialog falls back to the factory skin, which GlobalSkin then
    // reads back from the settings as the new global skin.
    EXPECT_EQ(PanelTitles(), std::vector<std::string>{"Choose global skin"});
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
    EXPECT_EQ(GlobalSkin(), m_data + "/Skins/default.xml");
}

TEST_F(EditorTest, PresetAndGlobalSkinsMissingAndTheFactorySkinToo)
{
    std::filesystem::remove(m_data + "/Skins/default.xml");
    m_settings->SetSkinFile((m_folder.Path() + "/global-gone.xml").c_str());
    Connect();
    SetPresetSkin(m_folder.Path() + "/gone.xml");
    // Open still returns true even though no skin loads; the four boxes trace each step of the
    // fallback down to the missing factory skin.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "Error|Could not load skin. Please choose a valid skin file.",
                            "Information|Loading global skin.",
                            "Error|Could not load global skin. Loading factory default skin instead.",
                            "Error|Could not load factory default skin. Please reinstall the software.",
                        }));
    EXPECT_FALSE(m_editor->GetSkinWindow().IsLoaded());
}

TEST_F(EditorTest, AnInvalidChoiceInTheDialogAsksAgainUntilASkinLoads)
{
    const std::string bad = Write("bad.xml", "not a skin");
    const std::string good = Write("good.xml", R"(<SKIN width="30" height="20"/>)");
    SetPresetSkin(m_folder.Path() + "/gone.xml");
    // Answers are used in order: the invalid file makes the dialog ask again, and the second
    // answer loads.
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, bad);
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, good);
    ASSERT_TRUE(Open());
    EXPECT_EQ(PanelTitles().size(), 2u);
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), good);
    int32_t width = 0;
    int32_t height = 0;
    m_editor->GetSize(width, height);
    // A width of 30 comes from good.xml's root, which shows that the chosen skin, not a fallback,
    // is shown.
    EXPECT_EQ(width, 30);
}

// The user chooses a file that is no skin, then cancels the dialog that asks again: the editor, left without
// a skin by the choice, shows the skin from before the dialog again, in the missing skin's dialog and in "Set
// Preset Skin...".
TEST_F(EditorTest, ACancelAfterAChoiceThatFailedShowsTheSkinFromBeforeAgain)
{
    const std::string bad = Write("bad.xml", "not a skin");
    SetPresetSkin(m_folder.Path() + "/gone.xml");
    // Only one answer is queued, so the dialog that asks again is cancelled: this gives two
    // panels.
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, bad);
    ASSERT_TRUE(Open());
    EXPECT_EQ(PanelTitles().size(), 2u);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), GlobalSkin());
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());

    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, bad);
    // The menu action asks again: the invalid choice and then the cancel add two more panels, for
    // four in all.
    m_editor->SetPresetSkin();
    EXPECT_EQ(PanelTitles().size(), 4u);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), GlobalSkin());
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
}

TEST_F(EditorTest, EditorStateStoresSkinsInsideTheDataFolderRelativeAndOthersAbsolute)
{
    // The data folder is the one beside the library holding the editor (here the test program).
    const std::string inside = std::string(m_editor->GetDataFolder()) + "/Skins/mine.xml";
    const std::string outside = Write("outside.xml", R"(<SKIN width="30" height="20"/>)");
    struct Case
    {
        std::string skin;
        std::string stored;
    } cases[] = {
        {inside, "Skins/mine.xml"},
        {outside, outside},
    };
    for (const Case& c : cases)
    {
        SetPresetSkin(c.skin);
        Serialization::CMemDataObject state;
        m_editor->Serialize(state);
        bool useDefault = true;
        ASSERT_TRUE(state.ReadBool("useDefault", useDefault));
        EXPECT_FALSE(useDefault);
        char* text = nullptr;
        // ReadString allocates the text, which is freed with delete[], as GlobalSkin does.
        ASSERT_TRUE(state.ReadString("skinFile", text));
        EXPECT_EQ(std::string(text), c.stored);
        delete[] text;

        // A fresh editor restores the full path and opens that skin.
        CAudioPluginSkinGUI fresh;
        fresh.SetConnections(&m_connections);
        fresh.DeSerialize(state);
        EXPECT_EQ(std::string(fresh.GetSkinFile()), c.skin);
        EXPECT_FALSE(fresh.UsesGlobalSkin());
    }
}

TEST_F(EditorTest, UseDefaultTrueIgnoresTheStoredSkinFile)
{
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", true);
    // With useDefault true, the stored path is not used, and the editor reports the global skin's
    // path.
    state.WriteString("skinFile", "/elsewhere.xml");
    m_editor->DeSerialize(state);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), GlobalSkin());
}

TEST_F(EditorTest, OpenAndCloseManyTimes)
{
    // The budget decides how many open and close cycles run.
    for (Orvik::Testing::CRepeatBudget cycles("editor cycles", 20, 200); cycles.Next();)
    {
        ASSERT_TRUE(Open());
        m_editor->Close();
    }
    EXPECT_TRUE(Alerts().empty());
    // Once closed, the editor keeps no native view.
    EXPECT_EQ(m_editor->GetNativeHandle(), nullptr);
}

TEST_F(EditorTest, AboutNamesTheProductAndTheSkin)
{
    Core::CCharString title;
    Core::CCharString text;
    m_editor->ComposeAbout(title, text);
    EXPECT_STREQ(title.GetText(), "About This Plug-in");
    // Until a skin loads, the about text has no skin line.
    EXPECT_EQ(std::string(text.GetText()).find("\nSkin: "), std::string::npos);
    ASSERT_TRUE(Open());
    m_editor->ComposeAbout(title, text);
    EXPECT_NE(std::string(text.GetText()).find("This Plug-in\nDovrel Audio\n\nSkin: Chorus"),
              std::string::npos);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
