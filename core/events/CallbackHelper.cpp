/*
 * Ties one listener registration to the helper's lifetime: added on construction, every entry of
 * that listener removed on destruction.
 */
#include "core/events/CallbackHelper.h"

namespace Orvik::CoreUtilities
{

CCallbackHelper::CCallbackHelper(Core::IEventProvider* provider, Core::ICommand* listener)
    : m_provider(provider), m_listener(listener)
{
    m_provider->AddListener(m_listener);
}

CCallbackHelper::~CCallbackHelper()
{
    m_provider->RemoveListener(m_listener);
}

} // namespace Orvik::CoreUtilities
