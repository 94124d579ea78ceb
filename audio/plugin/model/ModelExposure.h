#pragma once

#include "skin/language/model/SkinModel.h"
#include "skin/language/model/SkinModelExposure.h"

namespace Orvik::Audio::Plugin
{

// Showing one skin model's exposed objects in another. In the target an object is named after the source
// model, "." and its id, or by its id alone when the source model has no name. A null filter asks for every
// name.

// The filter's parameter and curve masks of a name; 7 (the object, its description and its default) without
// a filter.
int ParamMask(SkinEngine::ISkinModelExposure* filter, const char* name);
int CurveMask(SkinEngine::ISkinModelExposure* filter, const char* name);

// Shares the source's exposed objects with a target on the same thread: the target's dictionary borrows them,
// so the source must outlive the target's use. An object is shared when its name, or one of its axis
// descriptions, is asked for. False when a name was taken in the target.
bool ExposeModelObjects(SkinEngine::ISkinModel& target, SkinEngine::ISkinModel& source,
                        SkinEngine::ISkinModelExposure* filter);

// Shows the source's exposed surfaces, curves, parameters and texts in a target model of another thread,
// each through a multi-thread proxy that the target owns; other kinds are left out. Runs on the target's
// thread; the source's thread must not wait for the target's thread meanwhile, and the source model and its
// thread must outlive the proxies. False when a registration failed.
bool ExposeModelThroughProxies(SkinEngine::ISkinModel& target, SkinEngine::ISkinModel& source,
                               SkinEngine::ISkinModelExposure* filter);

// Removes from the target every id that the source's dictionary holds, taken as it is (without the source
// model's name). The target's objects themselves stay until it is cleared.
void UnexposeModelObjects(SkinEngine::ISkinModel& target, const SkinEngine::ISkinModel& source);

} // namespace Orvik::Audio::Plugin
