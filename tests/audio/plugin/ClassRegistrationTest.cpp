#include "audio/plugin/settings/MIDICCSetting.h"
#include "core/runtime/ObjectsFactory.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin
{
namespace
{

// With the plug-in layer linked the start-up registration table is complete: the 64 math classes under two
// pairs each, the data buffer and the MIDI control-change setting under their class ids only.
TEST(ClassRegistrationTest, StartUpTableIsCompleteWithThePlugInLayer)
{
    constexpr int kMathClasses = 64;
    EXPECT_EQ(Runtime::CObjectsFactory::GetInstance().GetRegisteredCount(), 2 * kMathClasses + 1 + 1);
    EXPECT_EQ(Runtime::CObjectsFactory::GetInstance().GetRegisteredCount(), 130);
}

} // namespace
} // namespace Orvik::Audio::Plugin
