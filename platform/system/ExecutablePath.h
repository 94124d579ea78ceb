#pragma once

#include <cstdint>

extern "C"
{
    // Copies the absolute path of the main executable, terminated, into buffer, whose size *bufferSize gives.
    // Returns 0 on success (*bufferSize unchanged); when the buffer is too small (a null buffer counts as
    // size 0), returns -1 and sets *bufferSize to the size needed, terminator included. An executable whose
    // path the system cannot tell has the empty path.
    int _NSGetExecutablePath(char* buffer, uint32_t* bufferSize);
}
