#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Orvik::GUI::OpenGL::Testing
{

// Leaves what is allocated between construction and End (or destruction) out of the leak check: Mesa's
// software driver keeps blocks it allocates for feedback beyond the context's life; they are the driver's
// own, not the objects'.
class CDriverAllocations
{
public:
#if defined(__SANITIZE_ADDRESS__)
    CDriverAllocations()
    {
        __lsan_disable();
    }
    ~CDriverAllocations()
    {
        End();
    }
    void End()
    {
        if (m_active)
            __lsan_enable();
        m_active = false;
    }

private:
    bool m_active = true;
#else
    void End() {}
#endif
};

} // namespace Orvik::GUI::OpenGL::Testing
