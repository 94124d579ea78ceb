#pragma once

#include "core/numbers/LookupTable.h"

namespace PluginsFilters::Detail
{

using CDecibelTable = Orvik::Core::TLookupTable<float, Orvik::Core::TLinearInterpolator<float, float>>;

// The decibel table of every chorus: 1024 points over [-60, 60] dB.
constexpr int kDecibelPoints = 1024;
constexpr float kLowestDecibels = -60.0f;
constexpr float kHighestDecibels = 60.0f;

// Built on first use; the constructor of the first chorus uses it, so the audio thread never builds it.
const CDecibelTable& DecibelTable();

} // namespace PluginsFilters::Detail
