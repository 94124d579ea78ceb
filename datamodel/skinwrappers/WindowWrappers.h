#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"

namespace Orvik::DataModel::SkinWrappers
{

// The skin window's own parameters, under whole identifiers that need no element id. Window is the skin
// window's interface (the skin builder's, a layer above this one), which gives GetOpacity, SetOpacity,
// IsLoaded and GetLoadedChangedEvent. The window is borrowed: the skin model disconnects or destroys the
// wrappers before the window goes.

// "window.opacity": settable; listens to nothing, so every write through it notifies, changed or not, and a
// change made to the window by other means is seen at the next read only. Writes reach the window
// unclamped.
template <class Window>
using TWindowOpacityWrapper = TCaptureValueWrapper<Window, Objects::IConstParamInfo, Objects::CParamInfo,
                                                   float, float, Core::CEventProvider>;

// "window.loaded": read-only 1 while the skin is loaded, else 0; follows the window's loaded-changed event.
template <class Window>
using TWindowLoadedWrapper = TConstCaptureValueWrapper<Window, Objects::IConstParamInfo, Objects::CParamInfo,
                                                       bool, Core::CEventProvider>;

// "Window Opacity", 0 to 1, float, shown with two decimals; the default is the window's opacity now.
CPropertyDescription WindowOpacityDescription();
// "Window Loaded", 0 to 1, boolean, shown as "Not loaded" or "Loaded"; the default is 0.
CPropertyDescription WindowLoadedDescription();

// Expose "window.opacity" and "window.loaded" when the skin asks for them. True when not asked for or
// registered; false when the model refused the identifier.
template <class Window> bool ExposeWindowOpacity(CPropertyExposer& exposer, Window& window)
{
    Window* owner = &window;
    return exposer.ExposeParamAs("window.opacity", WindowOpacityDescription(),
                                 [owner]
                                 {
                                     return new TWindowOpacityWrapper<Window>(
                                         owner, &Window::GetOpacity, &Window::SetOpacity, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
                                 });
}

template <class Window> bool ExposeWindowLoaded(CPropertyExposer& exposer, Window& window)
{
    Window* owner = &window;
    return exposer.ExposeConstParamAs("window.loaded", WindowLoadedDescription(),
                                      [owner]
                                      {
                                          return new TWindowLoadedWrapper<Window>(
                                              owner, &Window::IsLoaded, owner->GetLoadedChangedEvent(),
                                              nullptr, nullptr);
                                      });
}

} // namespace Orvik::DataModel::SkinWrappers
