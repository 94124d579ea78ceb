#include "platform/appkit/testing/WindowDriver.h"
#include "tests/skin/ui/SkinFixture.h"

#include <filesystem>

// A skin whose images were missing when it loaded shows them once they are beside it and the skin loads
// again: the process-wide image cache keeps no failure from one load to the next.

namespace Orvik::SkinEngine::Testing
{
namespace
{

class MissingImagesTest : public SkinWindowTest
{
protected:
    // A knob whose strip is rgb-3x2.png (two frames of a red, a green and a blue pixel), and what else is
    // given after it.
    static std::string KnobSkin(const std::string& after = "")
    {
        return R"(<SKIN background_color="#203040"><PARAM id="p" max="1"/>
            <ROW><IMAGE_PARAM_KNOB param_id="p" image="strip.png"/>)" +
               after + "</ROW></SKIN>";
    }

    void CopyStripBeside()
    {
        std::filesystem::copy_file(std::string(ORVIK_TEST_DATA_DIR) + "/graphics/rgb-3x2.png",
                                   m_folder.Path() + "/strip.png");
    }
    // The knob's first row as the window shows it, 0xRRGGBB each; empty while the knob has no picture.
    std::vector<uint32_t> KnobRow()
    {
        GUI::ILightWidget* knob = LightWidget(0);
        std::vector<uint32_t> row;
        if (knob == nullptr || knob->GetSize().width <= 0 || knob->GetSize().height <= 0)
            return row;
        const Core::C2DPoint at = knob->GetPositionInHost();
        for (int x = 0; x < knob->GetSize().width; ++x)
            row.push_back(
                Cocoa::Testing::WindowPixel(m_window, static_cast<int>(at.x) + x, static_cast<int>(at.y)) &
                0xFFFFFF);
        return row;
    }
};

const std::vector<uint32_t> kStripFirstRow{0xFF0000u, 0x00FF00u, 0x0000FFu};

TEST_F(MissingImagesTest, ImagesCopiedAfterALoadShowWhenTheSkinLoadsAgain)
{
    ASSERT_TRUE(Open("knob.xml", KnobSkin())) << "a missing image fails no load";
    EXPECT_TRUE(KnobRow().empty()) << "no picture yet";
    Close();

    CopyStripBeside();
    ASSERT_TRUE(Reopen("knob.xml"));
    EXPECT_EQ(KnobRow(), kStripFirstRow);
}

TEST_F(MissingImagesTest, ImagesMissingFromALoadThatFailedShowOnceTheFixedSkinLoads)
{
    // The unknown parameter fails the load after the knob asked for its missing strip.
    EXPECT_FALSE(Open("knob.xml", KnobSkin(R"(<IMAGE_PARAM_KNOB param_id="gone"/>)")));
    Close();

    CopyStripBeside();
    ASSERT_TRUE(Open("knob.xml", KnobSkin()));
    EXPECT_EQ(KnobRow(), kStripFirstRow);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
