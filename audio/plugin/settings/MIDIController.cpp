#include "audio/plugin/settings/MIDIController.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{

// Negative counts become zero; the automation switches are sized by the output count, one per
// output parameter.
CMIDIController::CMIDIController(int inputCount, int outputCount)
    : m_input(std::max(inputCount, 0)), m_output(std::max(outputCount, 0)),
      m_automation(std::max(outputCount, 0))
{
}

} // namespace Orvik::Audio::Plugin
