#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <atomic>
#include <string>
#include <utility>

// A host that makes its window from effEditGetRect before effEditOpen and never resizes it (it answers no
// audioMasterSizeWindow): the rectangle the built plug-ins answer before the open is the one they open at, so
// that such a host shows the editor's whole picture and a click on a knob reaches it. The size before the
// open is the skin's that the open loads: the preset's own, else the global one; after a close, the size the
// editor last had. Needs a display with XTest (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

std::atomic<int> g_begins{0};

// Answers its version only: a request to resize its window goes unanswered.
VstIntPtr SizingHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterBeginEdit)
        ++g_begins;
    return opcode == audioMasterVersion ? 2400 : 0;
}

class HostSizedWindowTest : public ::testing::TestWithParam<const char*>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost(GetParam()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        g_begins = 0;
    }
    void TearDown() override
    {
        for (Window window : m_frames)
            XDestroyWindow(m_display, window);
        StopScreenHost();
    }

    AEffect* NewEffect() { return CreateEffect(&SizingHostCallback); }
    std::pair<int, int> Rect(AEffect* effect)
    {
        ERect* rect = nullptr;
        if (m_host->Dispatch(effect, effEditGetRect, &rect) != 1 || rect == nullptr)
            return {0, 0};
        return {rect->right - rect->left, rect->bottom - rect->top};
    }
    // The host's window as such a host makes it: a top-level frame of the size asked before the open, and in
    // it the window it gives the editor, of the same size; neither changes afterwards.
    Window SizedFrame(int x, int y, std::pair<int, int> size)
    {
        const Window frame = Orvik::Testing::NewHostWindow(m_display, x, y, static_cast<unsigned>(size.first),
                                                           static_cast<unsigned>(size.second));
        m_frames.push_back(frame);
        const Window socket = XCreateSimpleWindow(m_display, frame, 0, 0, static_cast<unsigned>(size.first),
                                                  static_cast<unsigned>(size.second), 0, 0, 0);
        XMapWindow(m_display, socket);
        XSync(m_display, False);
        return frame;
    }
    // The editor's window inside the frame's socket.
    Window EditorIn(Window frame)
    {
        return Orvik::Testing::FirstChildOf(m_display, Orvik::Testing::FirstChildOf(m_display, frame));
    }
    // Opens the editor in the frame as its rectangle asked before; expects the same rectangle after the open,
    // the editor's whole picture in the frame (what the frame shows is what the editor drew, pixel for pixel)
    // and a click on the Gain knob reaching it. Closes it again.
    void ExpectWholeEditorShows(AEffect* effect, int x, int y, std::pair<int, int> expected,
                                const std::string& what)
    {
        SCOPED_TRACE(what);
        const std::pair<int, int> before = Rect(effect);
        EXPECT_EQ(before, expected);
        const Window frame = SizedFrame(x, y, before);
        const Window socket = Orvik::Testing::FirstChildOf(m_display, frame);
        ASSERT_EQ(m_host->Dispatch(effect, effEditOpen, AsParent(socket)), 1);
        EXPECT_EQ(Rect(effect), before) << "the rectangle changed with the open";
        std::pair<int, int> drawnSize;
        std::vector<unsigned long> editor;
        std::vector<unsigned long> shown;
        const bool settled = WaitFor(
            [&]
            {
                editor = Orvik::Testing::ShownPixels(m_display, EditorIn(frame), &drawnSize);
                shown = Orvik::Testing::ShownPixels(m_display, frame);
                return !editor.empty() && editor == shown;
            });
        EXPECT_TRUE(settled) << "the frame shows " << shown.size() << " pixels, the editor drew "
                             << editor.size();
        EXPECT_EQ(drawnSize, before);
        const int begins = g_begins.load();
        m_user->Click(frame, kGainKnobX, kGainKnobY);
        EXPECT_TRUE(WaitFor([&] { return g_begins.load() > begins; })) << "the click missed the knob";
        m_host->Dispatch(effect, effEditClose);
        EXPECT_EQ(Rect(effect), before) << "the rectangle after the close";
    }

    std::vector<Window> m_frames;
};

// A new instance, then a second one beside it, each on the global (factory) skin; the first opened again.
TEST_P(HostSizedWindowTest, TheRectangleBeforeTheOpenIsTheOneItOpensAt)
{
    AEffect* first = NewEffect();
    ASSERT_NE(first, nullptr);
    ExpectWholeEditorShows(first, 20, 20, {kSkinWidth, kSkinHeight}, "a new instance");
    AEffect* second = NewEffect();
    ASSERT_NE(second, nullptr);
    ExpectWholeEditorShows(second, 20, 300, {kSkinWidth, kSkinHeight}, "a second instance");
    ExpectWholeEditorShows(first, 20, 20, {kSkinWidth, kSkinHeight}, "the first one reopened");
    m_host->Dispatch(second, effClose);
    m_host->Dispatch(first, effClose);
}

// The preset's own skin, of another width, before the first open and after a skin change while the editor
// was closed; a preset skin that is missing opens at the global skin's size (its boxes end with the close).
TEST_P(HostSizedWindowTest, ThePresetsSkinGivesTheRectangleElseTheGlobalOne)
{
    const std::string wide = CopyFactorySkin(m_folder.Path() + "/skins", "wide", 700);
    const std::string narrow = CopyFactorySkin(m_folder.Path() + "/skins", "narrow", 600);
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    const std::string global = ProgramChunk(effect);
    const auto withSkin = [&](const std::string& path)
    {
        std::string chunk = WithPresetSkin(global, path);
        m_host->Dispatch(effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    };
    withSkin(wide);
    ExpectWholeEditorShows(effect, 20, 20, {700, kSkinHeight}, "a preset skin of another width");
    withSkin(narrow);
    ExpectWholeEditorShows(effect, 20, 20, {600, kSkinHeight}, "another preset skin while closed");
    withSkin(m_folder.Path() + "/gone.xml");
    EXPECT_EQ(Rect(effect), std::make_pair(kSkinWidth, kSkinHeight)) << "a missing preset skin";
    const Window frame = SizedFrame(20, 20, Rect(effect));
    ASSERT_EQ(m_host->Dispatch(effect, effEditOpen, AsParent(Orvik::Testing::FirstChildOf(m_display, frame))),
              1);
    EXPECT_EQ(Rect(effect), std::make_pair(kSkinWidth, kSkinHeight));
    m_host->Dispatch(effect, effEditClose);
    EXPECT_EQ(m_user->Titled(""), 0u) << m_user->TitleOf(m_user->Titled(""));
    m_host->Dispatch(effect, effClose);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, HostSizedWindowTest, ::testing::Values("ChorusStereo", "ChorusMono"));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
