/*
 * Revoke takes the shared lock that guards hold, so clearing the flag waits for a guard held on
 * another thread.
 */
#include "core/threads/LivenessToken.h"

#include "core/threads/AutoLock.h"

namespace Orvik::System
{

CLivenessToken::CLivenessToken() : m_state(std::make_shared<CState>()) {}

CLivenessToken::~CLivenessToken()
{
    Revoke();
}

void CLivenessToken::Revoke()
{
    Core::CAutoLock lock(&m_state->lock);
    m_state->alive = false;
}

} // namespace Orvik::System
