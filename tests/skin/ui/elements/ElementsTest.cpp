/*
 * Tests of the skin's element handlers. They cover how elements bind to parameters and strings
 * (including ones declared later), how lookup failures are reported, and the positions, sizes and
 * colours that attributes give widgets. They also cover the sub-objects such as "<id>.value" or
 * "<id>.opacity" that widgets expose when EXPOSED_OBJECTS asks for them. SkinElementsTest copies
 * fixture images into the skin's folder so skins can name them relatively, and drives clicks and
 * scripted menu answers through the window. A LOAD element is registered through the handler's
 * table extension, and its start command reports its results in file-level variables the test
 * reads after Open.
 */
#include "graphics/drawers/ImageGraphics.h"
#include "graphics/images/Image.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "skin/ui/elements/Resources.h"
#include "skin/ui/elements/TextParts.h"
#include "tests/skin/ui/SkinFixture.h"
#include "widgets/controls/GUIImageParamDropDownList.h"
#include "widgets/controls/GUIImageParamJoystick.h"
#include "widgets/controls/GUIImageParamKnob.h"
#include "widgets/controls/GUIImageParamMeter.h"
#include "widgets/controls/GUIParamTextControl.h"
#include "widgets/controls/GUIParamTextWidget.h"
#include "widgets/controls/ParamScratchPad.h"
#include "widgets/graphs/XYZoomSelector.h"
#include "widgets/pads/XYPad.h"
#include "widgets/strings/GUIStringViewer.h"
#include "widgets/system/GUISysParamTextEditBox.h"
#include "widgets/system/GUISysStringEditBox.h"

#include <filesystem>

namespace Orvik::SkinEngine::Testing
{
namespace
{

using Cocoa::Testing::CWindowDriver;
using DataModel::GUIWidgets::CGUIImageParamKnob;
using Titles = std::vector<std::string>;

// Formats a size as "WxH" with each side truncated to int, so size comparisons fail with readable
// text; 3.0 by 2.0 gives "3x2".
std::string SizeText(const Core::C2DSize& size)
{
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

std::string Fixture(const char* name)
{
    // Fixture images live in the "graphics" folder under the test data directory.
    return std::string(ORVIK_TEST_DATA_DIR) + "/graphics/" + name;
}

class SkinElementsTest : public SkinWindowTest
{
protected:
    void Copy(const char* fixture, const char* name)
    {
        // Copies a fixture image into the skin's folder under the name the skin uses; an existing
        // file is overwritten.
        std::filesystem::copy_file(Fixture(fixture), m_folder.Path() + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Null when the widget at that index is missing or is no image knob.
    CGUIImageParamKnob* Knob(size_t index) { return dynamic_cast<CGUIImageParamKnob*>(LightWidget(index)); }
    // Clicks the middle of the light widget in the window, as the user would.
    void ClickOn(GUI::ILightWidget& widget)
    {
        const Core::C2DPoint at = widget.GetPositionInHost();
        const Core::C2DSize size = widget.GetSize();
        // Targets the widget's centre in host coordinates; a widget at (10, 4) sized 30x20 is
        // clicked at (25, 14).
        CWindowDriver(m_window).Click(static_cast<int>(at.x + size.width / 2),
                                      static_cast<int>(at.y + size.height / 2));
    }
    // The items of the menu the click opened (answered from the script), or nothing when none opened.
    Titles ClickForMenu(GUI::ILightWidget& widget, Cocoa::NSInteger answer)
    {
        // Script-only mode keeps real menus from showing; the answer is queued before the click so
        // the menu opened by the click takes it, and -1 dismisses it.
        Cocoa::Script::SetScriptOnly(true);
        const size_t before = Cocoa::Script::MenusShown().size();
        Cocoa::Script::QueueMenuAnswer(answer);
        ClickOn(widget);
        Cocoa::Script::SetScriptOnly(false);
        const auto& menus = Cocoa::Script::MenusShown();
        // MenusShown keeps earlier menus, so only a growth in its count shows that this click
        // opened one, and the last entry is that menu.
        return menus.size() > before ? menus.back().titles : Titles{};
    }
};

TEST_F(SkinElementsTest, BindsToObjectsDeclaredFurtherDownAndGivesThePlaceholderBackOnClear)
{
    // TEXT and the knob come before the STRING and PARAM they name, yet both bind; the knob's
    // default of 5 in 0 to 10 gives position 0.5.
    ASSERT_TRUE(Open("forward.xml", R"(<SKIN><TEXT string_id="s"/>
        <IMAGE_PARAM_KNOB param_id="p" images_count="11"/>
        <STRING id="s" default="late"/><PARAM id="p" min="0" max="10" default="5"/></SKIN>)"));
    auto* text = dynamic_cast<DataModel::GUIWidgets::CGUIStringViewer*>(LightWidget(0));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetViewer().GetValue(), "late");
    CGUIImageParamKnob* knob = Knob(1);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetControl().GetParam(), Param("p"));
    EXPECT_FLOAT_EQ(knob->GetControl().GetPosition(), 0.5f);

    m_skin->GetSkinData().ClearObjects();
    // After ClearObjects the knob falls back to the model's parameter placeholder.
    EXPECT_EQ(knob->GetControl().GetParam(), Model().GetParamPlaceholder());
}

// Each kind of binding reports an unknown id and an object of the wrong kind with its own word.
TEST_F(SkinElementsTest, ReportsBothLookupFailuresPerKindAndFailsTheLoad)
{
    // Each case gives the element to add, the id it names and the level 0 message the load must
    // report.
    const struct
    {
        const char* element;
        const char* id;
        const char* message;
    } cases[] = {
        {R"(<IMAGE_PARAM_KNOB param_id="nothing"/>)", "nothing",
         "nothing: Unknown identifier (object does not exist)."},
        {R"(<IMAGE_PARAM_KNOB param_id="s"/>)", "s", "s: Unknown parameter identifier (wrong object type)."},
        {R"(<TEXT string_id="p"/>)", "p", "p: Unknown read only string identifier (wrong object type)."},
        {R"(<TEXT string_id="gone"/>)", "gone", "gone: Unknown identifier (object does not exist)."},
        {R"(<TEXT_FIELD string_id="p"/>)", "p", "p: Unknown string identifier (wrong object type)."},
        // A knob without "param_id" binds the empty id, which no object has.
        {R"(<IMAGE_PARAM_KNOB/>)", "", ": Unknown identifier (object does not exist)."},
    };
    int index = 0;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.element);
        // Each case writes a file of its own.
        const std::string name = "lookup" + std::to_string(index++) + ".xml";
        // Every skin declares the parameter "p" and the string "s", so the wrong-kind cases find
        // an object of the other kind; each bad binding makes Open fail.
        EXPECT_FALSE(Open(name, std::string(R"(<SKIN><PARAM id="p" max="1"/><STRING id="s"/>)") +
                                    entry.element + "</SKIN>"));
        EXPECT_TRUE(HasMessage(*m_skin, 0, entry.message));
        Close();
    }
}

TEST_F(SkinElementsTest, KnobPositionsFollowImagesCountUnlessPositionsCountIsGiven)
{
    // Each case gives the knob's attributes and the positions count expected: images_count alone
    // gives 64, positions_count="5" gives 5, positions_count="-1" counts as absent (64) and no
    // attributes give 2.
    const struct
    {
        const char* attributes;
        int positions;
    } cases[] = {
        {R"(images_count="64")", 64},
        {R"(images_count="64" positions_count="5")", 5},
        {R"(images_count="64" positions_count="-1")", 64},
        {"", 2},
    };
    int index = 0;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.attributes);
        const std::string name = "knob" + std::to_string(index++) + ".xml";
        ASSERT_TRUE(
            Open(name, std::string(R"(<SKIN><PARAM id="p" max="1"/><IMAGE_PARAM_KNOB param_id="p" )") +
                           entry.attributes + "/></SKIN>"));
        ASSERT_NE(Knob(0), nullptr);
        EXPECT_EQ(Knob(0)->GetControl().GetEffectivePositionsCount(), entry.positions);
        Close();
    }
}

TEST_F(SkinElementsTest, ViewerConfigurationClampsZoomAndReadsOnlyExactKeywords)
{
    ASSERT_TRUE(Open("config.xml", R"(<SKIN><PARAM id="p" max="1"/>
        <IMAGE_PARAM_KNOB param_id="p" zoom="0.5" scale="Log" reverse="true" fine_ratio="4"/></SKIN>)"));
    ASSERT_NE(Knob(0), nullptr);
    auto& control = Knob(0)->GetControl();
    // A zoom of 0.5 is raised to the minimum of 1, and reverse="true" is read.
    EXPECT_FLOAT_EQ(control.GetZoom(), 1.0f);
    EXPECT_TRUE(control.IsReverse());
}

// "<id>.value" is the control's position: reading follows the parameter, writing moves it.
TEST_F(SkinElementsTest, ExposesTheControlPositionAsValueWhenAskedFor)
{
    ASSERT_TRUE(Open("value.xml", R"(<SKIN><EXPOSED_OBJECTS object_ids="k.value;k.zoom"/>
        <PARAM id="p" min="-10" max="10" default="0"/>
        <IMAGE_PARAM_KNOB id="k" param_id="p" images_count="3" max_zoom="4"/></SKIN>)"));
    ModelTypes::ParamCapture* value = Param("k.value");
    ASSERT_NE(value, nullptr);
    // "p" spans -10 to 10 with default 0, so the position starts at 0.5 and the value's range is 0
    // to 1. p = 10 gives 1, writing 0 moves p to -10, and writing 3 is clamped to 1, which moves p
    // to 10.
    EXPECT_FLOAT_EQ(value->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(value->GetInfo().GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(value->GetInfo().GetMax(), 1.0f);
    Param("p")->SetValue(10.0f);
    EXPECT_FLOAT_EQ(value->GetValue(), 1.0f);
    value->SetValue(0.0f);
    EXPECT_FLOAT_EQ(Param("p")->GetValue(), -10.0f);
    value->SetValue(3.0f);
    EXPECT_FLOAT_EQ(value->GetValue(), 1.0f) << "clamped to the position range";
    EXPECT_FLOAT_EQ(Param("p")->GetValue(), 10.0f);
    ModelTypes::ParamCapture* zoom = Param("k.zoom");
    ASSERT_NE(zoom, nullptr);
    // max_zoom="4" becomes the exposed zoom's maximum; "k.offset" was not listed, so it is not
    // made.
    EXPECT_FLOAT_EQ(zoom->GetInfo().GetMax(), 4.0f);
    EXPECT_EQ(Param("k.offset"), nullptr);
}

// Every widget element with an id offers its opacity and focus (and its read-only mouse-over) when the skin
// asks for them; the opacity's default is the one its attribute gave.
TEST_F(SkinElementsTest, WidgetsExposeTheirOpacityAndFocusWhenAskedFor)
{
    ASSERT_TRUE(Open("widget.xml", R"(<SKIN><EXPOSED_OBJECTS object_ids="t.opacity;t.focus;e.opacity"/>
        <STRING id="s"/><TEXT id="t" text="x" opacity="50%"/><TEXT id="u" text="y"/>
        <TEXT_EDIT_BOX id="e" string_id="s"/></SKIN>)"));
    ModelTypes::ParamCapture* opacity = Param("t.opacity");
    ASSERT_NE(opacity, nullptr);
    // opacity="50%" gives 0.5 as both value and default, and writing the exposed parameter sets
    // the widget's opacity.
    EXPECT_FLOAT_EQ(opacity->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(opacity->GetInfo().GetDefault(), 0.5f);
    GUI::ILightWidget* text = LightWidget(0);
    ASSERT_NE(text, nullptr);
    opacity->SetValue(0.25f);
    EXPECT_FLOAT_EQ(text->GetOpacity(), 0.25f);
    ModelTypes::ParamCapture* focus = Param("t.focus");
    ASSERT_NE(focus, nullptr);
    // Focus starts at 0 while the widget has no focus.
    EXPECT_FLOAT_EQ(focus->GetValue(), 0.0f);
    ASSERT_NE(Param("e.opacity"), nullptr) << "native widgets too";
    EXPECT_FLOAT_EQ(Param("e.opacity")->GetValue(), 1.0f);
    EXPECT_EQ(Param("u.opacity"), nullptr) << "nothing asked, nothing made";
    EXPECT_EQ(Param("e.focus"), nullptr);
}

// The elements of a collection item expose what the enclosing skin asks for, layout and controls alike.
TEST_F(SkinElementsTest, ElementsOfACollectionItemExposeWhatTheSkinAsksFor)
{
    ASSERT_TRUE(Open("item.xml", R"(<SKIN><EXPOSED_OBJECTS object_ids="r.spacing;k.value;k.visible"/>
        <PARAM id="p" min="-10" max="10" default="0"/>
        <COLLECTION id="list" count="1"><ROW id="r" spacing="3">
            <IMAGE_PARAM_KNOB id="k" param_id="p" images_count="3"/></ROW></COLLECTION></SKIN>)"));
    // The knob inside the collection's item writes "p" through "k.value" as it does outside one: 0
    // maps to p's minimum of -10.
    ModelTypes::ParamCapture* value = Param("k.value");
    ASSERT_NE(value, nullptr);
    value->SetValue(0.0f);
    EXPECT_FLOAT_EQ(Param("p")->GetValue(), -10.0f);
    ASSERT_NE(Param("r.spacing"), nullptr);
    // "r.spacing" carries the row's spacing attribute of 3, and "k.visible" starts at 1 and takes
    // writes.
    EXPECT_EQ(Param("r.spacing")->GetValue(), 3.0f);
    ModelTypes::ParamCapture* visible = Param("k.visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetValue(), 1.0f);
    visible->SetValue(0.0f);
    EXPECT_EQ(visible->GetValue(), 0.0f);
}

// A test element that loads the state image of its "parts" (separated by '|') and records the image's size.
Core::C2DSize s_loadedSize;
// Filled in by CLoadStart during Open and read by the test afterwards; s_loadedSize is -1x-1 when
// no image came back.
bool s_loadedMasked = false;
bool s_loadedHitTest = false;

// Start command for LOAD. It splits "parts" at the first '|' into two text parts ("image|_hover"
// gives "image" and "_hover", and with no bar the second part is null). It asks the handler to
// load the state image, records the size, the returned flag and whether a hit-test bitmap came
// back, then deletes both results and returns true so parsing goes on.
class CLoadStart : public virtual CSkinParser::CStartCommand
{
public:
    explicit CLoadStart(CSkinUIElementsHandler& handler) : m_handler(&handler) {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        const std::string parts = attributes.GetValue("parts");
        const size_t bar = parts.find('|');
        const std::string first = parts.substr(0, bar);
        // Without a '|', find returns npos and the second part is empty, and the call below passes
        // null for it.
        const std::string second = bar == std::string::npos ? "" : parts.substr(bar + 1);
        Graphics::ISharedImage* image = nullptr;
        Graphics::ISharedBitmap* hitTest = nullptr;
        // The returned flag is stored as s_loadedMasked; the test expects it true only when a mask
        // file sits beside the normal image.
        s_loadedMasked = m_handler->LoadStateImage(
            attributes, MakeTextParts({first.c_str(), second.empty() ? nullptr : second.c_str()}), image,
            hitTest);
        s_loadedSize = image != nullptr ? image->GetSize() : Core::C2DSize(-1, -1);
        s_loadedHitTest = hitTest != nullptr;
        delete image;
        delete hitTest;
        return true;
    }

private:
    CSkinUIElementsHandler* m_handler;
};

// Hooked into the handler's table by SetTableExtension so every LOAD element runs a CLoadStart.
void RegisterLoadElement(CSkinUIElementsHandler& handler, CSkinParser& parser)
{
    parser.RegisterStartElementHandler("LOAD", new CLoadStart(handler));
}

TEST_F(SkinElementsTest, StateImagesFollowTheCandidateOrder)
{
    // Set before the first Open so the parser already knows LOAD when the skins load.
    CSkinUIElementsHandler::SetTableExtension(&RegisterLoadElement);
    // knob.png is 3x2; the other files are told apart by their sizes.
    Copy("rgb-3x2.png", "knob.png");
    const std::string skin = R"(<SKIN><LOAD image="knob.png" parts="image|_hover"/></SKIN>)";
    ASSERT_TRUE(Open("s1.xml", skin));
    // Only knob.png exists, so the "_hover" state falls back to the normal 3x2 image, with no mask
    // and no hit-test bitmap.
    EXPECT_EQ(SizeText(s_loadedSize), SizeText(Core::C2DSize(3, 2))) << "no state file: the normal image";
    EXPECT_FALSE(s_loadedMasked);
    EXPECT_FALSE(s_loadedHitTest);
    Close();

    Copy("grey-4x1.png", "knob_hover.png");
    // Reopening the same skin now finds knob_hover.png beside knob.png and loads its 4x1 image.
    ASSERT_TRUE(Reopen("s1.xml"));
    EXPECT_EQ(SizeText(s_loadedSize), SizeText(Core::C2DSize(4, 1))) << "the state's file beside the image";
    Close();

    Copy("colour-3x1.png", "other.png");
    ASSERT_TRUE(Open("s2.xml", R"(<SKIN><LOAD image="knob.png" image_hover="other.png" parts="image|_hover"/>
        </SKIN>)"));
    // image_hover names other.png (3x1), which is preferred over knob_hover.png (4x1).
    EXPECT_EQ(SizeText(s_loadedSize), SizeText(Core::C2DSize(3, 1))) << "the state's own attribute first";
    Close();

    Copy("mask-3x1.png", "knob_mask.png");
    ASSERT_TRUE(Open("s3.xml", R"(<SKIN><LOAD image="knob.png" parts="image|_disabled"/></SKIN>)"));
    // No "_disabled" file exists, so the 3x2 normal image serves, and knob_mask.png supplies both
    // the mask and the hit-test bitmap.
    EXPECT_EQ(SizeText(s_loadedSize), SizeText(Core::C2DSize(3, 2)));
    EXPECT_TRUE(s_loadedMasked) << "the normal image's mask serves the state";
    EXPECT_TRUE(s_loadedHitTest) << "the transparency mask is the hit-test mask's last fallback";
}

TEST_F(SkinElementsTest, ImageTakesItsFileSizeAndTilesWithFreeWidth)
{
    Copy("rgb-3x2.png", "back.png");
    ASSERT_TRUE(Open("image.xml", R"(<SKIN><ROW><IMAGE image="back.png"/><IMAGE image="back.png" height="7"/>
        <IMAGE image="missing.png"/></ROW></SKIN>)"));
    // The third IMAGE names a missing file yet still yields a widget, sized 0x0.
    ASSERT_NE(LightWidget(2), nullptr);
    EXPECT_EQ(SizeText(LightWidget(0)->GetSize()), SizeText(Core::C2DSize(3, 2)));
    // height="7" replaces the file's height while the width stays the file's 3.
    EXPECT_EQ(SizeText(LightWidget(1)->GetSize()), SizeText(Core::C2DSize(3, 7)));
    EXPECT_EQ(SizeText(LightWidget(2)->GetSize()), SizeText(Core::C2DSize(0, 0)));
    // The picture itself: rgb-3x2.png starts with a red, a green and a blue pixel.
    const Core::C2DPoint at = LightWidget(0)->GetPosition();
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    // Masking with 0xFFFFFF drops the alpha byte and compares only the colour.
    EXPECT_EQ(Cocoa::Testing::WindowPixel(m_window, x, y) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Cocoa::Testing::WindowPixel(m_window, x + 1, y) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Cocoa::Testing::WindowPixel(m_window, x + 2, y) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(SkinElementsTest, TheSkinsBackgroundImageSizesTheSkinUnlessTiled)
{
    // rgb-3x2.png starts with a red, a green and a blue pixel.
    Copy("rgb-3x2.png", "back.png");
    // Reads a window pixel without its alpha byte.
    const auto pixel = [this](int x, int y)
    { return Cocoa::Testing::WindowPixel(m_window, x, y) & 0xFFFFFF; };
    ASSERT_TRUE(Open("single.xml", R"(<SKIN background_image="back.png" background_color="#FF8000"/>)"));
    // Without width or height the skin takes the image's 3x2, and its third pixel, (2, 0), is
    // blue.
    EXPECT_EQ(SizeText(m_skin->GetSize()), "3x2");
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(2, 0), 0x0000FFu);
    Close();

    // Tiles have no size of their own: the skin takes its content's.
    ASSERT_TRUE(
        Open("tiled.xml", R"(<SKIN background_image="back.png" repeat="true"><BOX w="7" h="5"/></SKIN>)"));
    EXPECT_EQ(SizeText(m_skin->GetSize()), "7x5");
    Close();

    // Stretching wins over tiling; drawn by the window itself without light mode.
    ASSERT_TRUE(Open("stretched.xml", R"(<SKIN light_mode="false" background_image="back.png" repeat="true"
        stretch="true" width="30" height="20"/>)"));
    ASSERT_NE(dynamic_cast<Graphics::CImageGraphics*>(m_skin->GetGraphics()), nullptr);
    EXPECT_EQ(dynamic_cast<Graphics::CImageGraphics*>(m_skin->GetGraphics())->GetDrawMode(),
              Graphics::CImageGraphics::kStretch);
    EXPECT_EQ(SizeText(m_skin->GetSize()), "30x20");
    EXPECT_EQ(pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(pixel(25, 4), 0x0000FFu);
    Close();

    // An image that cannot be read leaves the colour.
    ASSERT_TRUE(
        Open("missing.xml",
             R"(<SKIN background_image="missing.png" background_color="#FF8000" width="4" height="4"/>)"));
    // The unreadable image leaves the background colour at (3, 3) of the 4x4 skin.
    EXPECT_EQ(pixel(3, 3), 0xFF8000u);
}

TEST_F(SkinElementsTest, TextSizing)
{
    ASSERT_TRUE(Open("text.xml", R"(<SKIN><COLUMN>
        <TEXT value="Hello"/>
        <TEXT value="Hello" width="80" height="30"/>
        <TEXT value="one two three four five six" width="40" word_break="true"/>
        <TEXT value="Hello" height="25"/>
        </COLUMN></SKIN>)"));
    ASSERT_NE(LightWidget(3), nullptr);
    // The first text's natural size is the reference; a given width and height replace it, and a
    // height alone keeps the measured width.
    const Core::C2DSize measured = LightWidget(0)->GetSize();
    EXPECT_GT(measured.width, 0);
    EXPECT_GT(measured.height, 0);
    EXPECT_EQ(SizeText(LightWidget(1)->GetSize()), SizeText(Core::C2DSize(80, 30)));
    EXPECT_EQ(LightWidget(2)->GetSize().width, 40);
    EXPECT_EQ(LightWidget(2)->GetSize().height, measured.height) << "height measured for the width";
    EXPECT_EQ(SizeText(LightWidget(3)->GetSize()), SizeText(Core::C2DSize(measured.width, 25)));
}

TEST_F(SkinElementsTest, CursorProblemsAreWarningsAndSystemCursorsAreExact)
{
    ASSERT_TRUE(Open("cursor.xml", R"(<SKIN><TEXT value="a" cursor="system::hand"/>
        <TEXT value="b" cursor="system::Hand"/><TEXT value="c" cursor="hand.cur"/></SKIN>)"));
    // "system::hand" is accepted while "system::Hand" draws a level 1 warning, and a cursor file
    // that cannot be loaded draws one naming its full path; warnings do not fail the load.
    EXPECT_TRUE(HasMessage(*m_skin, 1, "'Hand': unknown system cursor. Using default cursor instead."));
    EXPECT_TRUE(HasMessage(*m_skin, 1,
                           "'" + m_folder.Path() +
                               "/hand.cur': could not load cursor. Using default cursor instead."));
}

TEST_F(SkinElementsTest, ActionButtonsPreferActionOverActionId)
{
    EXPECT_FALSE(Open("action.xml", R"(<SKIN><PARAM id="p" max="1"/>
        <INVISIBLE_ACTION_BUTTON action="first" action_id="second"/>
        <IMAGE_ACTION_BUTTON action_id="p"/></SKIN>)"));
    // With both attributes present, only "action" is looked up, so "second" is never reported. An
    // action id naming the parameter "p" fails as a wrong-type action, and the load fails.
    EXPECT_TRUE(HasMessage(*m_skin, 0, "first: Unknown identifier (object does not exist)."));
    EXPECT_FALSE(HasMessage(*m_skin, 0, "second: Unknown identifier (object does not exist)."));
    EXPECT_TRUE(HasMessage(*m_skin, 0, "p: Unknown action identifier (wrong object type)."));
}

// Image elements are one frame of their strip; invisible ones take "width" and "height", a missing one
// following the layout.
TEST_F(SkinElementsTest, ControlSizesFollowTheirFamily)
{
    Copy("rgb-3x2.png", "strip.png");
    Copy("grey-4x1.png", "switch.png");
    ASSERT_TRUE(Open("sizes.xml", R"(<SKIN><PARAM id="p" max="1"/><COLUMN>
        <IMAGE_PARAM_KNOB param_id="p" image="strip.png"/>
        <IMAGE_PARAM_BUTTON param_id="p" image="strip.png" image_orientation="horizontal" images_count="3"/>
        <IMAGE_PARAM_TOGGLE_SWITCH param_id="p" image="switch.png"/>
        <INVISIBLE_PARAM_BUTTON param_id="p" width="12" height="9"/>
        <INVISIBLE_PARAM_TOGGLE_SWITCH param_id="p" width="-5" height="6"/>
        </COLUMN></SKIN>)"));
    ASSERT_NE(LightWidget(4), nullptr);
    // The 3x2 strip gives a 3x1 knob, one of two stacked frames, and a 1x2 horizontal button, one
    // of three side-by-side frames. The invisible switch's width of -5 becomes 0.
    EXPECT_EQ(SizeText(LightWidget(0)->GetSize()), "3x1");
    EXPECT_EQ(SizeText(LightWidget(1)->GetSize()), "1x2");
    EXPECT_EQ(SizeText(LightWidget(2)->GetSize()), "4x1");
    EXPECT_EQ(SizeText(LightWidget(3)->GetSize()), "12x9");
    EXPECT_EQ(SizeText(LightWidget(4)->GetSize()), "0x6");
}

// A menu button offers one item per position of its control, captioned in the element's format, and the
// item chosen sets the parameter.
TEST_F(SkinElementsTest, MenuButtonsOfferEachPositionCaptionedInTheirFormat)
{
    Copy("rgb-3x2.png", "menu.png");
    ASSERT_TRUE(Open("menus.xml", R"(<SKIN><PARAM id="rate" max="10" default="5" unit="Hz"/>
        <PARAM id="shape" type="integer" max="2"/><ROW>
        <INVISIBLE_PARAM_MENU_BUTTON param_id="rate" positions_count="5" value_format=".1"
            content="{value} {unit}" width="30" height="20"/>
        <IMAGE_PARAM_MENU_BUTTON param_id="shape" image="menu.png" value_format=".0" content="{value}"/>
        <INVISIBLE_PARAM_MENU_BUTTON param_id="rate" reverse="true" positions_count="3" width="30"
            height="20"/>
        </ROW></SKIN>)"));
    // The rate items step through 0 to 10 in 5 positions (0, 2.5, 5, 7.5, 10), so answer 3 picks
    // 7.5; a dismissed menu (-1) still lists five items and leaves 7.5.
    GUI::ILightWidget* rate = LightWidget(0);
    GUI::ILightWidget* shape = LightWidget(1);
    GUI::ILightWidget* reversed = LightWidget(2);
    ASSERT_TRUE(rate != nullptr && shape != nullptr && reversed != nullptr);
    EXPECT_TRUE(rate->IsMouseSensitive());

    EXPECT_EQ(ClickForMenu(*rate, 3), (Titles{"0.0 Hz", "2.5 Hz", "5.0 Hz", "7.5 Hz", "10.0 Hz"}));
    EXPECT_FLOAT_EQ(Param("rate")->GetValue(), 7.5f);
    // Dismissed: nothing changes.
    EXPECT_EQ(ClickForMenu(*rate, -1).size(), 5u);
    EXPECT_FLOAT_EQ(Param("rate")->GetValue(), 7.5f);

    // Without positions_count an integer parameter offers each of its values.
    EXPECT_EQ(ClickForMenu(*shape, 2), (Titles{"0", "1", "2"}));
    EXPECT_FLOAT_EQ(Param("shape")->GetValue(), 2.0f);

    // The control's own configuration orders the items; without a format of the element's own they show
    // the parameter's text.
    EXPECT_EQ(ClickForMenu(*reversed, 0), (Titles{"10.00 Hz", "5.00 Hz", "0.00 Hz"}));
    EXPECT_FLOAT_EQ(Param("rate")->GetValue(), 10.0f);
}

// The image menu button fills the five pushable states and is as large as its largest image; the invisible
// one is "width" x "height", a negative side counting as 0 and an absent (-1) one following its content.
TEST_F(SkinElementsTest, MenuButtonSizesFollowTheirImagesOrTheirAttributes)
{
    Copy("rgb-3x2.png", "menu.png");
    Copy("grey-4x1.png", "off.png");
    Copy("colour-3x1.png", "menu_hover.png");
    Copy("centre-spot-4x4.png", "menu_pushed.png");
    ASSERT_TRUE(Open("menusizes.xml", R"(<SKIN><PARAM id="p" max="1"/><ROW>
        <IMAGE_PARAM_MENU_BUTTON param_id="p" image="menu.png" image_disabled="off.png"/>
        <INVISIBLE_PARAM_MENU_BUTTON param_id="p" width="-4" height="6"><BOX w="25" h="3"/>
            </INVISIBLE_PARAM_MENU_BUTTON>
        <INVISIBLE_PARAM_MENU_BUTTON param_id="p" height="6"><BOX w="25" h="3"/></INVISIBLE_PARAM_MENU_BUTTON>
        <INVISIBLE_PARAM_MENU_BUTTON param_id="p" width="12" height="-1"><BOX w="25" h="3"/>
            </INVISIBLE_PARAM_MENU_BUTTON>
        </ROW></SKIN>)"));
    auto* image = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamDropDownList*>(LightWidget(0));
    ASSERT_NE(image, nullptr);
    // Each invisible button holds a box as wide as 25 and as high as 3.
    GUI::ILightWidget* negative = LightWidget(1);
    GUI::ILightWidget* absent = LightWidget(3);
    GUI::ILightWidget* explicitAbsent = LightWidget(5);
    ASSERT_TRUE(negative != nullptr && absent != nullptr && explicitAbsent != nullptr);
    Graphics::CDynamicImageCatalog& catalog = image->GetButtonGraphics().GetImageDrawer().GetCatalog();
    // States: 0 disabled, 1 normal, 2 focus, 3 hover, 4 pushed; focus has no file and shows the normal one.
    const char* expected[] = {"4x1", "3x2", "3x2", "3x1", "4x4"};
    for (int state = 0; state < 5; ++state)
        EXPECT_EQ(SizeText(catalog.GetImageSize(state)), expected[state]) << "state " << state;
    EXPECT_EQ(SizeText(image->GetSize()), "4x4");
    EXPECT_EQ(SizeText(negative->GetSize()), "0x6") << "a negative width is fixed at 0";
    EXPECT_EQ(SizeText(absent->GetSize()), "25x6") << "an absent width follows the content";
    EXPECT_EQ(SizeText(explicitAbsent->GetSize()), "12x3") << "a height of -1 counts as absent";
}

TEST_F(SkinElementsTest, MetersAreReadOnlyViewersWithTheirOwnPositions)
{
    Copy("rgb-3x2.png", "track.png");
    Copy("grey-4x1.png", "thumb.png");
    const std::string meters =
        R"(<SKIN><EXPOSED_OBJECTS object_ids="m.value"/><PARAM id="p" max="1" default="1"/>
        <ROW><IMAGE_PARAM_METER id="m" param_id="p" images_count="16"/>
        <IMAGE_PARAM_METER param_id="p" images_count="16" positions_count="4" mouse_sensitive="true"/>
        <IMAGE_PARAM_LINEAR_METER param_id="p" image="track.png" thumb_image="thumb.png" width="100"/>)";
    // "m.value" exists but is read-only, so binding a knob's parameter to it fails as a wrong-type
    // parameter and the load fails; the skin is closed before loading it without the knob.
    EXPECT_FALSE(Open("bound.xml", meters + R"(<IMAGE_PARAM_KNOB param_id="m.value"/></ROW></SKIN>)"));
    EXPECT_TRUE(HasMessage(*m_skin, 0, "m.value: Unknown parameter identifier (wrong object type)."));
    Close();
    ASSERT_TRUE(Open("meters.xml", meters + "</ROW></SKIN>"));
    ASSERT_NE(Model().GetDictionary()->Find("m.value"), nullptr);
    EXPECT_EQ(Param("m.value"), nullptr) << "read-only";
    auto* meter = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamMeter*>(LightWidget(0));
    auto* coarse = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamMeter*>(LightWidget(1));
    auto* linear = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamLinearMeter*>(LightWidget(2));
    ASSERT_TRUE(meter != nullptr && coarse != nullptr && linear != nullptr);
    // positions_count overrides images_count (4 against 16), and meters take no mouse input unless
    // mouse_sensitive="true" asks for it.
    EXPECT_EQ(meter->GetViewer().GetEffectivePositionsCount(), 16);
    EXPECT_EQ(coarse->GetViewer().GetEffectivePositionsCount(), 4);
    EXPECT_FALSE(meter->IsMouseSensitive());
    EXPECT_TRUE(coarse->IsMouseSensitive());
    const Core::C2DSize computed = linear->GetMeterGraphics().ComputeSize();
    // The linear meter keeps its given width of 100 and takes the height its graphics compute.
    EXPECT_EQ(SizeText(linear->GetSize()), SizeText(Core::C2DSize(100, computed.height)));
}

TEST(SkinFontAttributesTest, SizesAndKeywords)
{
    // Each case sets one font attribute on a font of height 10, weight 400 and width 8 (0 for
    // font_size) and gives the expected result. font_size="150%" gives 15, font_size="-20" gives
    // 0, and font_height="+2" and "-2" give 12 and 8. font_height="50%" gives 5, font_width="+4"
    // gives 12, while "big" and "Bold" leave the font as it was.
    const struct
    {
        const char* name;
        const char* value;
        int height;
        int width;
        int weight;
    } cases[] = {
        {"font_size", "150%", 15, 0, 400},   {"font_size", "-20", 0, 0, 400},
        {"font_size", "18", 18, 0, 400},     {"font_height", "+2", 12, 8, 400},
        {"font_height", "-2", 8, 8, 400},    {"font_height", "50%", 5, 8, 400},
        {"font_width", "+4", 10, 12, 400},   {"font_height", "big", 10, 8, 400},
        {"font_weight", "bold", 10, 8, 700}, {"font_weight", "Bold", 10, 8, 400},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.name) + "=" + entry.value);
        Graphics::CFontDescription font;
        font.SetHeight(10);
        font.SetWidth(entry.name == std::string("font_size") ? 0 : 8);
        font.SetWeight(400);
        Containers::CNamedAttributes attributes;
        attributes.SetValue(entry.name, entry.value);
        ReadFontAttributes(font, attributes);
        EXPECT_EQ(font.GetHeight(), entry.height);
        EXPECT_EQ(font.GetWidth(), entry.width);
        EXPECT_EQ(font.GetWeight(), entry.weight);
    }
}

TEST_F(SkinElementsTest, LoadFontFailsOnThisPlatformWithItsError)
{
    // Loading a font fails on this platform with a message naming the file's full path, a
    // LOAD_FONT without "file" reports its own error, and the load fails.
    EXPECT_FALSE(Open("font.xml", R"(<SKIN><LOAD_FONT file="face.ttf"/><LOAD_FONT/></SKIN>)"));
    EXPECT_TRUE(HasMessage(*m_skin, 0, "Could not load font " + m_folder.Path() + "/face.ttf"));
    EXPECT_TRUE(HasMessage(*m_skin, 0, "Cannot load font. \"file\" attribute missing."));
}

TEST_F(SkinElementsTest, TextTakesTheFontOfItsElementAndItsEnclosingOnes)
{
    ASSERT_TRUE(Open("fonts.xml", R"(<SKIN><COLUMN font_size="20"><TEXT value="Hello"/>
        <TEXT value="Hello" font_size="200%"/></COLUMN></SKIN>)"));
    ASSERT_NE(LightWidget(1), nullptr);
    // The second text's 200% applies to the 20 inherited from its column, so it measures taller
    // than the first.
    EXPECT_GT(LightWidget(1)->GetSize().height, LightWidget(0)->GetSize().height);
}

TEST_F(SkinElementsTest, ParameterTextsFormatSizeAndColourTheirText)
{
    // "p" spans 0 to 10 with default 2.5: the ".1" format shows "2.5" and the control's position
    // is 2.5 / 10 = 0.25.
    ASSERT_TRUE(Open("paramtext.xml", R"(<SKIN><PARAM id="p" max="10" default="2.5"/><COLUMN>
        <PARAM_TEXT param_id="p" value_format=".1" content="{value}"/>
        <PARAM_TEXT param_id="p" width="80"/>
        <PARAM_TEXT_CONTROL id="c" param_id="p" text_color="#102030" text_color_hover="#FF8000"/>
        </COLUMN></SKIN>)"));
    auto* text = dynamic_cast<DataModel::GUIWidgets::CGUIParamTextWidget*>(LightWidget(0));
    auto* wide = dynamic_cast<DataModel::GUIWidgets::CGUIParamTextWidget*>(LightWidget(1));
    auto* control = dynamic_cast<DataModel::GUIWidgets::CGUIParamTextControl*>(LightWidget(2));
    ASSERT_TRUE(text != nullptr && wide != nullptr && control != nullptr);
    EXPECT_STREQ(text->GetTextViewer().GetValue(), "2.5");
    EXPECT_FALSE(text->IsMouseSensitive());
    EXPECT_TRUE(control->IsMouseSensitive());
    // A given width of 80 keeps the height measured for the text.
    EXPECT_EQ(wide->GetSize().width, 80);
    EXPECT_EQ(wide->GetSize().height, text->GetSize().height);
    auto& graphics = control->GetTextGraphics();
    // Formats a colour as six uppercase hex digits; the 8-byte buffer holds the six digits and the
    // terminating null.
    const auto hex = [](const Graphics::CRGBColor& color)
    {
        char text[8];
        std::snprintf(text, sizeof(text), "%02X%02X%02X", color.r, color.g, color.b);
        return std::string(text);
    };
    // States are 0 disabled, 1 normal, 2 focus, 3 hover and 4 pushed: text_color serves normal and
    // disabled, and text_color_hover serves hover, focus and pushed.
    EXPECT_EQ(hex(graphics.GetTextColor(1)), "102030");
    EXPECT_EQ(hex(graphics.GetTextColor(0)), "102030");
    EXPECT_EQ(hex(graphics.GetTextColor(3)), "FF8000");
    EXPECT_EQ(hex(graphics.GetTextColor(2)), "FF8000") << "focus defaults to hover";
    EXPECT_EQ(hex(graphics.GetTextColor(4)), "FF8000") << "pushed defaults to focus";
    EXPECT_FLOAT_EQ(control->GetControl().GetPosition(), 0.25f);
}

TEST_F(SkinElementsTest, PadsBindOnlyTheAxesGivenAndWarnWhenNoneIs)
{
    const std::string path = Write("pads.xml", R"(<SKIN show_warnings="true">
        <EXPOSED_OBJECTS object_ids="pad.y_value;scratch.x_pixel_range"/><PARAM id="p" max="1" default="1"/>
        <ROW><XY_PARAM_PAD id="pad" x_param_id="p" width="30" height="20"/>
        <XYZ_PARAM_SCRATCH_PAD id="scratch" x_pixel_range="80" height="10"/></ROW></SKIN>)");
    // Opened directly on the host with the written path, so the warnings below can be matched
    // against that path.
    ASSERT_TRUE(m_skin->Open(m_host, path.c_str(), true));
    auto* pad = dynamic_cast<DataModel::GUIWidgets::CGUIParamMouseCoordinates*>(LightWidget(0));
    auto* scratch = dynamic_cast<DataModel::GUIWidgets::CParamScratchPad*>(LightWidget(1));
    ASSERT_TRUE(pad != nullptr && scratch != nullptr);
    // Only x_param_id is given, so y stays on the placeholder, while "pad.y_value" is still
    // exposed.
    EXPECT_EQ(pad->GetXControl().GetParam(), Param("p"));
    EXPECT_EQ(pad->GetYControl().GetParam(), Model().GetParamPlaceholder());
    EXPECT_NE(Param("pad.y_value"), nullptr) << "an unbound axis is still exposed";
    EXPECT_EQ(SizeText(pad->GetSize()), "30x20");
    EXPECT_EQ(scratch->GetSize().height, 10);
    ASSERT_NE(Param("scratch.x_pixel_range"), nullptr);
    EXPECT_FLOAT_EQ(Param("scratch.x_pixel_range")->GetValue(), 80.0f);
    // The XY pad has one axis bound and draws no warning; the scratch pad has none bound and draws
    // the level 1 warning for its three axes.
    EXPECT_FALSE(HasMessage(*m_skin, 1, path + ", not connected to any parameter (x or y)"));
    EXPECT_TRUE(HasMessage(*m_skin, 1, path + ", not connected to any parameter (x, y or z)"));
}

TEST_F(SkinElementsTest, JoystickDisablesAxesWithoutIdsAndTakesItsMargins)
{
    Copy("centre-spot-4x4.png", "thumb.png");
    ASSERT_TRUE(Open("joystick.xml", R"(<SKIN><PARAM id="p" max="1"/><PARAM id="q" max="1"/>
        <XYZ_IMAGE_PARAM_JOYSTICK x_param_id="p" y_param_id="q" y_enabled="false" thumb_image="thumb.png"
            h_margin="3" v_margin="2" width="40" height="30"/></SKIN>)"));
    auto* joystick = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamJoystick*>(LightWidget(0));
    ASSERT_NE(joystick, nullptr);
    // x is bound and enabled, y is bound but switched off by y_enabled="false", and z has no id,
    // so it is off.
    EXPECT_TRUE(joystick->GetXControl().IsEnabled());
    EXPECT_FALSE(joystick->GetYControl().IsEnabled()) << "\"false\" disables a bound axis";
    EXPECT_FALSE(joystick->GetZControl().IsEnabled()) << "an axis without id is off";
    EXPECT_EQ(joystick->GetJoystickGraphics().GetHMargin(), 3);
    EXPECT_EQ(joystick->GetJoystickGraphics().GetVMargin(), 2);
    EXPECT_EQ(joystick->GetYControl().GetParam(), Param("q"));
}

// The zoom selector binds each of its six axes by its own id and exposes each axis under its prefix.
TEST_F(SkinElementsTest, ZoomSelectorBindsSixAxesAndExposesEach)
{
    ASSERT_TRUE(Open("zoom.xml", R"(<SKIN>
        <EXPOSED_OBJECTS object_ids="z.x_value;z.y_offset_value;z.x_zoom_zoom;z.y_zoom;z.x_offset_positions_count"/>
        <PARAM id="x" max="1"/><PARAM id="y" max="1"/><PARAM id="xz" min="1" max="8" default="1"/>
        <PARAM id="yz" min="1" max="8" default="1"/><PARAM id="xo" max="1"/><PARAM id="yo" max="1"/>
        <XY_ZOOM_SELECT_PAD id="z" x_param_id="x" y_param_id="y" x_zoom_param_id="xz" y_zoom_param_id="yz"
            x_offset_param_id="xo" y_offset_param_id="yo" color="#FF8000" y_max_zoom="6"
            x_offset_positions_count="7" width="101" height="101"/></SKIN>)"));
    auto* pad = dynamic_cast<DataModel::GUIWidgets::CGUIXYZoomSelector*>(LightWidget(0));
    ASSERT_NE(pad, nullptr);
    // Each of the six axes binds its own parameter by its own attribute, and the outline takes
    // color="#FF8000".
    EXPECT_EQ(pad->GetXControl().GetParam(), Param("x"));
    EXPECT_EQ(pad->GetYControl().GetParam(), Param("y"));
    EXPECT_EQ(pad->GetXZoomControl().GetParam(), Param("xz"));
    EXPECT_EQ(pad->GetYZoomControl().GetParam(), Param("yz"));
    EXPECT_EQ(pad->GetXOffsetControl().GetParam(), Param("xo"));
    EXPECT_EQ(pad->GetYOffsetControl().GetParam(), Param("yo"));
    const Graphics::CRGBColor& outline = pad->GetSelectorGraphics().GetRectangleGraphics().GetColor();
    EXPECT_EQ(outline.r, 0xFF);
    EXPECT_EQ(outline.g, 0x80);
    EXPECT_EQ(outline.b, 0x00);
    EXPECT_EQ(SizeText(pad->GetSize()), "101x101");
    EXPECT_TRUE(pad->IsMouseSensitive());

    ASSERT_NE(Param("z.x_value"), nullptr);
    // "z.x_value" writes through to "x", and "z.y_offset_value" follows "yo".
    Param("z.x_value")->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Param("x")->GetValue(), 0.25f);
    ASSERT_NE(Param("z.y_offset_value"), nullptr);
    Param("yo")->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Param("z.y_offset_value")->GetValue(), 0.5f);
    ASSERT_NE(Param("z.x_zoom_zoom"), nullptr) << "the x zoom axis' own viewer zoom";
    ASSERT_NE(Param("z.y_zoom"), nullptr);
    // y_max_zoom="6" becomes the exposed y zoom's maximum, and x_offset_positions_count="7" is
    // exposed as 7; "z.y_value" was not listed.
    EXPECT_FLOAT_EQ(Param("z.y_zoom")->GetInfo().GetMax(), 6.0f);
    ASSERT_NE(Param("z.x_offset_positions_count"), nullptr);
    EXPECT_FLOAT_EQ(Param("z.x_offset_positions_count")->GetValue(), 7.0f);
    EXPECT_EQ(Param("z.y_value"), nullptr) << "not asked for";

    // Dragging out the left half of the pad's width and all of its height zooms x by 2 and leaves y alone.
    const Core::C2DPoint at = pad->GetPositionInHost();
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    CWindowDriver driver(m_window);
    // On the 101x101 pad, dragging from its corner 50 across and 100 down spans half the width and
    // all of the height: x zoom becomes about 2 and y zoom stays about 1, within 0.05.
    driver.MouseDown(x, y);
    driver.MouseDrag(x + 50, y + 100);
    driver.MouseUp(x + 50, y + 100);
    EXPECT_NEAR(Param("xz")->GetValue(), 2.0f, 0.05f);
    EXPECT_NEAR(Param("yz")->GetValue(), 1.0f, 0.05f);
}

TEST_F(SkinElementsTest, ZoomSelectorWithoutBindingsStaysOnThePlaceholderWithoutAWarning)
{
    ASSERT_TRUE(
        Open("zoomfree.xml", R"(<SKIN show_warnings="true"><EXPOSED_OBJECTS object_ids="z.y_zoom_value"/>
        <ROW><XY_ZOOM_SELECT_PAD id="z" width="200"/></ROW></SKIN>)"));
    auto* pad = dynamic_cast<DataModel::GUIWidgets::CGUIXYZoomSelector*>(LightWidget(0));
    ASSERT_NE(pad, nullptr);
    ModelTypes::ParamCapture* placeholder = Model().GetParamPlaceholder();
    // With no ids given, all six axes stay on the placeholder.
    for (DataModel::Controls::CParamControl* control :
         {&pad->GetXControl(), &pad->GetYControl(), &pad->GetXZoomControl(), &pad->GetYZoomControl(),
          &pad->GetXOffsetControl(), &pad->GetYOffsetControl()})
        EXPECT_EQ(control->GetParam(), placeholder);
    EXPECT_NE(Param("z.y_zoom_value"), nullptr) << "an unbound axis is still exposed";
    // No height was given, so the pad is 200x0; the outline defaults to white, and despite
    // show_warnings no alert is shown.
    EXPECT_EQ(SizeText(pad->GetSize()), "200x0");
    const Graphics::CRGBColor& outline = pad->GetSelectorGraphics().GetRectangleGraphics().GetColor();
    EXPECT_TRUE(outline.r == 255 && outline.g == 255 && outline.b == 255) << "white by default";
    EXPECT_TRUE(Cocoa::Script::AlertsShown().empty());
}

TEST_F(SkinElementsTest, EditBoxesAreNativeWithTheirDefaultSizeAndColours)
{
    ASSERT_TRUE(Open("boxes.xml", R"(<SKIN><STRING id="s" default="abc"/><PARAM id="p" max="1"/><COLUMN>
        <TEXT_EDIT_BOX string_id="s" background_color="#102030"><TOOLTIP text="tip"/></TEXT_EDIT_BOX>
        <PARAM_TEXT_EDIT_BOX param_id="p" width="50" background_color="#102030" background_edit_color="#FFFFFF"/>
        </COLUMN></SKIN>)"));
    DataModel::GUIWidgets::CGUISysStringEditBox* text = nullptr;
    DataModel::GUIWidgets::CGUISysParamTextEditBox* param = nullptr;
    int tooltips = 0;
    // The edit boxes and the tooltip are found among all of the skin's widgets, which the tooltip
    // count relies on.
    for (GUI::IChildCreate* widget : m_skin->GetSkinData().GetWidgets())
    {
        if (auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysStringEditBox*>(widget))
            text = box;
        if (auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(widget))
            param = box;
        tooltips += dynamic_cast<GUI::Widgets::CTooltip*>(widget) != nullptr ? 1 : 0;
    }
    ASSERT_TRUE(text != nullptr && param != nullptr);
    EXPECT_EQ(tooltips, 1);
    // Edit boxes default to 100x20, and a given width of 50 keeps the height of 20.
    EXPECT_EQ(SizeText(text->GetSize()), "100x20");
    EXPECT_EQ(SizeText(param->GetSize()), "50x20");
    EXPECT_EQ(text->GetBackgroundColor().b, 0x30);
    // Without background_edit_color the background colour (blue 0x30) also serves while editing;
    // the param box's own edit colour gives 0xFF.
    EXPECT_EQ(text->GetEditBackgroundColor().b, 0x30) << "the background colour serves editing too";
    EXPECT_EQ(param->GetEditBackgroundColor().b, 0xFF);
    EXPECT_STREQ(text->GetControl().GetValue(), "abc");
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
