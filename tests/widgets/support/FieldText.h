#pragma once

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"

#include <string>

namespace Orvik::Widgets::Testing
{

// The text of a native control, read the way the toolkit reads it.
inline constinit const Cocoa::TMessage<Cocoa::id()> kStringValue("stringValue");

// The text a native field shows, or "<none>" when it has no text.
inline std::string FieldText(Cocoa::id field)
{
    GUI::CAutoreleasePool pool;
    Cocoa::id text = kStringValue(field);
    return text ? GUI::OSX::kUTF8String(text) : "<none>";
}

} // namespace Orvik::Widgets::Testing
