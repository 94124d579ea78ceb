/*
 * Checks _NSGetExecutablePath against the /proc/self/exe link. A too-small buffer gets -1 with the
 * needed size written back; a large enough one gets 0 and the terminated path.
 */
#include "platform/system/ExecutablePath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

std::string ReadExecutableLink()
{
    char buffer[PATH_MAX + 1];
    // readlink does not terminate its text, so the returned length builds the string; a failure
    // gives an empty string, which the test treats as fatal.
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    return length < 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

} // namespace

TEST(ExecutablePathTest, ZeroSizeAsksForTheSizeThenTheBufferIsFilled)
{
    const std::string expected = ReadExecutableLink();
    ASSERT_FALSE(expected.empty());

    uint32_t size = 0;
    EXPECT_EQ(_NSGetExecutablePath(nullptr, &size), -1);
    // The size counts the terminating zero, so a 20-character path needs 21.
    EXPECT_EQ(size, expected.size() + 1);

    std::unique_ptr<char[]> buffer(new char[size]);
    std::memset(buffer.get(), 'x', size);
    uint32_t capacity = size;
    EXPECT_EQ(_NSGetExecutablePath(buffer.get(), &capacity), 0);
    EXPECT_EQ(capacity, size);
    EXPECT_EQ(std::string(buffer.get()), expected);
}

TEST(ExecutablePathTest, BufferOneByteTooSmallIsRefusedUntouched)
{
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    ASSERT_GT(size, 1u);

    std::unique_ptr<char[]> buffer(new char[size]);
    std::memset(buffer.get(), 'x', size);
    uint32_t capacity = size - 1;
    EXPECT_EQ(_NSGetExecutablePath(buffer.get(), &capacity), -1);
    EXPECT_EQ(capacity, size);
    // The 'x' fill is still in the first byte.
    EXPECT_EQ(buffer[0], 'x');
}
