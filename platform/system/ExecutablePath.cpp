#include "platform/system/ExecutablePath.h"

#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace
{

// The link /proc/self/exe read into a terminated array of its own; an empty text when it cannot be read.
std::unique_ptr<char[]> ReadExecutableLink(size_t& length)
{
    length = 0;
    for (size_t capacity = 256; capacity <= (size_t{1} << 20); capacity *= 2)
    {
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
        if (!buffer)
        {
            break;
        }
        const ssize_t read = readlink("/proc/self/exe", buffer.get(), capacity);
        if (read < 0)
        {
            break;
        }
        // readlink does not terminate, and a result that fills the buffer may have been cut.
        if (static_cast<size_t>(read) < capacity)
        {
            buffer[static_cast<size_t>(read)] = 0;
            length = static_cast<size_t>(read);
            return buffer;
        }
    }
    std::unique_ptr<char[]> empty(new (std::nothrow) char[1]);
    if (empty)
    {
        empty[0] = 0;
    }
    return empty;
}

} // namespace

extern "C" int _NSGetExecutablePath(char* buffer, uint32_t* bufferSize)
{
    if (!bufferSize)
    {
        return -1;
    }
    size_t length = 0;
    const std::unique_ptr<char[]> path = ReadExecutableLink(length);
    const size_t needed = length + 1;
    const size_t available = buffer ? *bufferSize : 0;
    if (!path || needed > available)
    {
        *bufferSize = static_cast<uint32_t>(needed);
        return -1;
    }
    std::memcpy(buffer, path.get(), needed);
    return 0;
}
