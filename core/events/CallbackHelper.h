#pragma once

#include "core/events/EventProvider.h"

namespace Orvik::CoreUtilities
{

// A scoped listener registration: adds the listener to the provider on construction and removes it (every
// entry of it) on destruction. Neither the provider nor the listener is owned; both must outlive the helper.
class CCallbackHelper
{
public:
    CCallbackHelper(Core::IEventProvider* provider, Core::ICommand* listener);
    virtual ~CCallbackHelper();

    CCallbackHelper(const CCallbackHelper&) = delete;
    CCallbackHelper& operator=(const CCallbackHelper&) = delete;

private:
    Core::IEventProvider* m_provider;
    Core::ICommand* m_listener;
};

} // namespace Orvik::CoreUtilities
