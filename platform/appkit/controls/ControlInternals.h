#pragma once

#include "platform/appkit/views/Internals.h"

struct CTFont;

// Provides: the state of cells, which the controls keep their title, state, target and action in, shared by
// the button and pop-up files; and the messages they send.

namespace Cocoa::Private
{

struct CellBody
{
    id title = nullptr;       // retained
    id font = nullptr;        // retained NSFont
    id controlView = nullptr; // not retained
    id target = nullptr;      // not retained
    SEL action = nullptr;
    NSInteger state = NSOffState;
    NSUInteger buttonType = NSButtonTypeMomentaryLight;
    NSUInteger bezelStyle = 0;
    bool enabled = true;
    bool allowsMixedState = false;
    bool scrollable = false;
    bool highlighted = false;

    ~CellBody()
    {
        Release(title);
        Release(font);
    }
};
using Cell = TObjectBody<CellBody>;

inline constinit const TMessage<Class()> kCellClass("cellClass");
inline constinit const TMessage<id(id)> kInitTextCell("initTextCell:");
inline constinit const TMessage<void(id)> kSetControlView("setControlView:");
inline constinit const TMessage<id()> kTitle("title");
inline constinit const TMessage<void(id)> kSetTitle("setTitle:");
inline constinit const TMessage<void(NSInteger)> kSetState("setState:");
inline constinit const TMessage<NSInteger()> kState("state");
inline constinit const TMessage<id()> kMenu("menu");
inline constinit const TMessage<void(NSRect, id)> kPerformClickWithFrame("performClickWithFrame:inView:");
inline constinit const TMessage<SEL()> kAction("action");
inline constinit const TMessage<id()> kTarget("target");

// The pop-up cell's title follows its selected item.
void SynchronizePopUpTitle(id cell);
// Sends the control's action to its target with the control as sender; false without both.
bool SendControlAction(id control);
// The NSFont's CoreText font, or null.
const ::CTFont* FontOf(id nsFont);

} // namespace Cocoa::Private
