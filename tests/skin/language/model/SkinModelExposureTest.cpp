/*
 * Checks how CSkinModelExposure turns exposed names into per-kind bit masks for an object id. The
 * names can be exact ids, derived names such as "gain.min", or patterns ending in "*". Each case
 * starts a fresh exposure, adds its names with AddExposedName, then compares the param, object,
 * curve and surface masks read for one id. Two further tests use IsExposed to check repeated
 * names, prefix matching and the null name.
 */
#include "skin/language/model/SkinModelExposure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

// The four masks one id gets, one field per Get...Exposure query.
struct Masks
{
    int param;
    int object;
    int curve;
    int surface;
};

Masks MasksOf(CSkinModelExposure& exposure, const char* id)
{
    return {exposure.GetParamExposure(id), exposure.GetObjectExposure(id), exposure.GetCurveExposure(id),
            exposure.GetSurfaceExposure(id)};
}

TEST(SkinModelExposureTest, MasksFollowTheRequestedNames)
{
    struct Case
    {
        std::vector<const char*> requested;
        const char* id;
        Masks expected;
    };
    // In the parameter mask the table shows bit 1 for the id itself, 2 for ".info", 8 for ".min"
    // and 16 for ".max". So {"gain","gain.info","gain.max"} gives 1|2|16 = 19, and the plain
    // "gain" sets bit 1 of the other three masks. "dsp.*" gives "dsp" a parameter mask of 30: its
    // derived names match but the bare id does not.
    const Case cases[] = {
        {{}, "gain", {0, 0, 0, 0}},
        {{"*"}, "gain", {31, 1, 3, 3}},
        {{"gain.min"}, "gain", {8, 0, 0, 0}},
        {{"gain", "gain.info", "gain.max"}, "gain", {1 | 2 | 16, 1, 1, 1}},
        {{"env.y_info"}, "env", {0, 0, 2, 2}},
        {{"map.z_info"}, "map", {0, 0, 0, 2}},
        // A family pattern covers the objects under the prefix and their derived names alike.
        {{"dsp.*"}, "dsp.output1", {31, 1, 3, 3}},
        {{"dsp.*"}, "dsp", {30, 0, 2, 2}},
        {{"dsp.*"}, "midi.last", {0, 0, 0, 0}},
        // Case matters.
        {{"Gain"}, "gain", {0, 0, 0, 0}},
        {{"G*"}, "gain", {0, 0, 0, 0}},
        {{"*.max"}, "gain", {16, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Labels any failure with the id and the names requested for it.
        std::string trace = c.id;
        for (const char* name : c.requested)
            trace += std::string(" ") + name;
        SCOPED_TRACE(trace);
        // A fresh exposure for each case, so names from one case never reach the next.
        CSkinModelExposure exposure;
        for (const char* name : c.requested)
            exposure.AddExposedName(name);
        const Masks masks = MasksOf(exposure, c.id);
        EXPECT_EQ(masks.param, c.expected.param);
        EXPECT_EQ(masks.object, c.expected.object);
        EXPECT_EQ(masks.curve, c.expected.curve);
        EXPECT_EQ(masks.surface, c.expected.surface);
    }
}

// "b*" matches "b" and "b.x.y" but not "ab", so a pattern only matches from the start of an id;
// adding the same name twice changes nothing.
TEST(SkinModelExposureTest, NamesAccumulateAndRepeatHarmlessly)
{
    CSkinModelExposure exposure;
    exposure.AddExposedName("a");
    exposure.AddExposedName("a");
    exposure.AddExposedName("b*");
    exposure.AddExposedName("b*");
    EXPECT_TRUE(exposure.IsExposed("a"));
    EXPECT_TRUE(exposure.IsExposed("b"));
    EXPECT_TRUE(exposure.IsExposed("b.x.y"));
    EXPECT_FALSE(exposure.IsExposed("ab"));
}

// Before any add even the null name is unexposed; after adding nullptr, both "" and nullptr match
// while other ids still do not.
TEST(SkinModelExposureTest, NullNameIsTheEmptyName)
{
    CSkinModelExposure exposure;
    EXPECT_FALSE(exposure.IsExposed(nullptr));
    exposure.AddExposedName(nullptr);
    EXPECT_TRUE(exposure.IsExposed(""));
    EXPECT_TRUE(exposure.IsExposed(nullptr));
    EXPECT_FALSE(exposure.IsExposed("x"));
}

} // namespace
} // namespace Orvik::SkinEngine
