// NSAlert: -init, -messageText, -setMessageText:, -informativeText, -setInformativeText:, -alertStyle,
// -setAlertStyle:, -addButtonWithTitle:, -runModal.
// NSSavePanel: +savePanel, -init, -title, -setTitle:, -setTreatsFilePackagesAsDirectories:,
// -setAllowedFileTypes:, -allowedFileTypes, -runModal, -runModalForDirectory:file:, -filename.
// NSOpenPanel (an NSSavePanel): +openPanel, -runModalForDirectory:file:types:, -filenames.
// Each run is modal: answered from the script (ScriptedAnswers.h) when an answer is queued or there is no
// screen, else shown on the screen for the user to answer; the script records what was asked either way.
// A panel's filename is the answered path after OK, and nil after Cancel.

#include "platform/appkit/panels/ScreenPanels.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/Presenter.h"

#include <string>
#include <vector>

namespace Cocoa
{

namespace
{

// Set by InstallPanelClasses; g_openPanel lets Run tell an open panel from a save panel.
Class g_alert = nullptr;
Class g_savePanel = nullptr;
Class g_openPanel = nullptr;

// A nil array gives an empty list; each element is converted through TextOf.
std::vector<std::string> TextsOf(id array)
{
    std::vector<std::string> texts;
    NSUInteger count = array ? Private::kCount(array) : 0;
    for (NSUInteger i = 0; i < count; ++i)
    {
        texts.push_back(Private::TextOf(Private::kObjectAtIndex(array, i)));
    }
    return texts;
}

// Stores kCopy of the text through Assign, or a new empty string when text is nil, so the getters
// hand back a string object after a nil setter call.
void ReplaceText(id& slot, id text)
{
    Private::Assign(slot, text ? Private::kCopy(text) : Private::NewString(""));
}

// ---- NSAlert

struct AlertBody
{
    id message = nullptr;
    id informative = nullptr;
    NSUInteger style = 0;
    std::vector<id> buttons; // titles, retained

    // Releases both texts and every title added with addButtonWithTitle:.
    ~AlertBody()
    {
        Release(message);
        Release(informative);
        for (id title : buttons)
        {
            Release(title);
        }
    }
};
using Alert = Private::TObjectBody<AlertBody>;

// Sets both texts to empty strings so that the getters and runModal see strings; the style stays 0
// and no button is added.
id AlertInit(id self, SEL)
{
    Alert::Of(self).message = Private::NewString("");
    Alert::Of(self).informative = Private::NewString("");
    return self;
}
id AlertMessage(id self, SEL)
{
    return Alert::Of(self).message;
}
void AlertSetMessage(id self, SEL, id text)
{
    ReplaceText(Alert::Of(self).message, text);
}
id AlertInformative(id self, SEL)
{
    return Alert::Of(self).informative;
}
void AlertSetInformative(id self, SEL, id text)
{
    ReplaceText(Alert::Of(self).informative, text);
}
NSUInteger AlertStyle(id self, SEL)
{
    return Alert::Of(self).style;
}
void AlertSetStyle(id self, SEL, NSUInteger style)
{
    Alert::Of(self).style = style;
}
// A nil title is kept as an empty string; the returned object is the one the alert stores, still
// owned by its button list.
id AlertAddButton(id self, SEL, id title)
{
    id copy = title ? Private::kCopy(title) : Private::NewString("");
    Alert::Of(self).buttons.push_back(copy);
    return copy;
}

// Whether a user answers on the screen rather than the script.
bool UserAnswers(bool queued)
{
    // A queued answer always wins over the screen, as does script-only mode, and without a
    // presenter there is no screen. With a presenter, nothing queued and script-only off, the user
    // answers; after one answer is queued, that run takes it instead.
    return Private::WindowPresenter() && !queued && !Script::ScriptOnly();
}

NSModalResponse AlertRunModal(id self, SEL)
{
    // Holds a reference for the whole run, because body refers to the alert's own state, which
    // must stay valid while the modal loop runs code that could release the alert.
    Retain(self);
    const auto& body = Alert::Of(self);
    Script::AlertRequest request{Private::TextOf(body.message), Private::TextOf(body.informative),
                                 body.style};
    NSModalResponse response = 0;
    // On the screen path the request is recorded here before the window runs; on the scripted path
    // TakeAlertAnswer records it and returns the queued response or NSAlertFirstButtonReturn.
    if (UserAnswers(Script::HasAlertAnswer()))
    {
        // Button titles are used only on the screen path, where RunAlertWindow turns an empty list
        // into one OK button.
        std::vector<std::string> buttons;
        for (id title : body.buttons)
        {
            buttons.push_back(Private::TextOf(title));
        }
        Script::NoteAlertShown(request);
        response = Private::RunAlertWindow(request.message, request.informative, std::move(buttons));
    }
    else
    {
        response = Script::TakeAlertAnswer(std::move(request));
    }
    Release(self);
    return response;
}

// ---- NSSavePanel, NSOpenPanel

struct PanelBody
{
    // The title starts as an empty string in init; allowedTypes is the array setAllowedFileTypes:
    // last stored, nil until then.
    id title = nullptr;
    id allowedTypes = nullptr; // retained array
    id filename = nullptr;     // the answer
    bool treatsPackagesAsDirectories = false;

    ~PanelBody()
    {
        Release(title);
        Release(allowedTypes);
        Release(filename);
    }
};
using Panel = Private::TObjectBody<PanelBody>;

// Only the title is set; the flag stays false and the types and filename stay nil.
id PanelInit(id self, SEL)
{
    Panel::Of(self).title = Private::NewString("");
    return self;
}

// In a class method self is the class, so +openPanel, and +savePanel sent to NSOpenPanel, make an
// NSOpenPanel; the instance is created directly, initialised through PanelInit and returned
// autoreleased.
id PanelMake(id cls, SEL)
{
    return Autorelease(PanelInit(class_createInstance(static_cast<Class>(cls), 0), nullptr));
}

id PanelTitle(id self, SEL)
{
    return Panel::Of(self).title;
}
void PanelSetTitle(id self, SEL, id title)
{
    ReplaceText(Panel::Of(self).title, title);
}
void PanelSetTreatsPackages(id self, SEL, BOOL flag)
{
    Panel::Of(self).treatsPackagesAsDirectories = flag != NO;
}
void PanelSetAllowedTypes(id self, SEL, id types)
{
    auto& body = Panel::Of(self);
    // The new array is retained before the old one is released, so passing the array that is
    // already stored does not free it in between.
    Retain(types);
    Release(body.allowedTypes);
    body.allowedTypes = types;
}
id PanelAllowedTypes(id self, SEL)
{
    return Panel::Of(self).allowedTypes;
}
id PanelFilename(id self, SEL)
{
    return Panel::Of(self).filename;
}

NSModalResponse Run(id self, id directory, id file, id types)
{
    auto& body = Panel::Of(self);
    // Any panel that is not an NSOpenPanel or one of its subclasses counts as a save panel in the
    // request.
    Script::PanelRequest request{!IsKindOf(self, g_openPanel),
                                 Private::TextOf(body.title),
                                 Private::TextOf(directory),
                                 Private::TextOf(file),
                                 TextsOf(types),
                                 body.treatsPackagesAsDirectories};
    std::pair<NSModalResponse, std::string> answer;
    if (UserAnswers(Script::HasPanelAnswer()))
    {
        Script::NotePanelShown(request);
        // The screen path keeps the panel alive across the window's modal run; the autorelease
        // pool drops the extra reference later, after body has been written below.
        Retain(self);
        answer = Private::RunFilePanelWindow(request);
        Autorelease(self);
    }
    else
    {
        answer = Script::TakePanelAnswer(std::move(request));
    }
    auto [response, path] = answer;
    // Each run replaces the previous answer: the filename becomes the answered path after
    // NSModalResponseOK and nil after any other response. A queued OK with a path gives that path;
    // a queued Cancel, or no answer at all without a screen, leaves nil.
    Release(body.filename);
    body.filename = response == NSModalResponseOK ? Private::NewString(path.c_str()) : nullptr;
    return response;
}

NSModalResponse PanelRunModal(id self, SEL)
{
    // Runs with no starting directory or file and with the types stored by setAllowedFileTypes:.
    return Run(self, nullptr, nullptr, Panel::Of(self).allowedTypes);
}

NSModalResponse PanelRunForDirectoryFile(id self, SEL, id directory, id file)
{
    return Run(self, directory, file, Panel::Of(self).allowedTypes);
}

NSModalResponse OpenPanelRunForDirectoryFileTypes(id self, SEL, id directory, id file, id types)
{
    // These types apply to this run only and do not replace the stored allowedTypes.
    return Run(self, directory, file, types);
}

id OpenPanelFilenames(id self, SEL)
{
    id name = Panel::Of(self).filename;
    // A one-element array holding the filename after OK, and an empty array otherwise.
    return Private::ArrayOf(name ? std::vector<id>{name} : std::vector<id>{});
}

} // namespace

namespace Private
{

void InstallPanelClasses()
{
    // NSSavePanel is registered before NSOpenPanel is made as its subclass, which inherits init,
    // the setters, runModal and filename. The type strings use the runtime encodings: Q for
    // NSUInteger, q for NSInteger and c for BOOL.
    Class alert = TObjectBody<AlertBody>::Define(NSObjectClass(), "NSAlert");
    AddMethod(alert, "init", AlertInit, "@@:");
    AddMethod(alert, "messageText", AlertMessage, "@@:");
    AddMethod(alert, "setMessageText:", AlertSetMessage, "v@:@");
    AddMethod(alert, "informativeText", AlertInformative, "@@:");
    AddMethod(alert, "setInformativeText:", AlertSetInformative, "v@:@");
    AddMethod(alert, "alertStyle", AlertStyle, "Q@:");
    AddMethod(alert, "setAlertStyle:", AlertSetStyle, "v@:Q");
    AddMethod(alert, "addButtonWithTitle:", AlertAddButton, "@@:@");
    AddMethod(alert, "runModal", AlertRunModal, "q@:");
    objc_registerClassPair(alert);
    g_alert = alert;

    Class save = TObjectBody<PanelBody>::Define(NSObjectClass(), "NSSavePanel");
    AddClassMethod(save, "savePanel", PanelMake, "@@:");
    AddMethod(save, "init", PanelInit, "@@:");
    AddMethod(save, "title", PanelTitle, "@@:");
    AddMethod(save, "setTitle:", PanelSetTitle, "v@:@");
    AddMethod(save, "setTreatsFilePackagesAsDirectories:", PanelSetTreatsPackages, "v@:c");
    AddMethod(save, "setAllowedFileTypes:", PanelSetAllowedTypes, "v@:@");
    AddMethod(save, "allowedFileTypes", PanelAllowedTypes, "@@:");
    AddMethod(save, "runModal", PanelRunModal, "q@:");
    AddMethod(save, "runModalForDirectory:file:", PanelRunForDirectoryFile, "q@:@@");
    AddMethod(save, "filename", PanelFilename, "@@:");
    objc_registerClassPair(save);
    g_savePanel = save;

    Class open = objc_allocateClassPair(save, "NSOpenPanel", 0);
    AddClassMethod(open, "openPanel", PanelMake, "@@:");
    AddMethod(open, "runModalForDirectory:file:types:", OpenPanelRunForDirectoryFileTypes, "q@:@@@");
    AddMethod(open, "filenames", OpenPanelFilenames, "@@:");
    objc_registerClassPair(open);
    g_openPanel = open;
}

} // namespace Private

Class NSAlertClass()
{
    // Looked up by the same name that InstallPanelClasses registers.
    return Private::AppKitClass("NSAlert");
}
Class NSSavePanelClass()
{
    return Private::AppKitClass("NSSavePanel");
}
Class NSOpenPanelClass()
{
    return Private::AppKitClass("NSOpenPanel");
}

} // namespace Cocoa
