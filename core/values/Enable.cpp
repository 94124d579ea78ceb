/*
 * Stores and announces enabled changes; repeating the current state is ignored.
 */
#include "core/values/Enable.h"

namespace Orvik::Core
{

void CEnable::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
}

} // namespace Orvik::Core
