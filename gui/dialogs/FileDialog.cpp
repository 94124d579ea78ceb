/*
 * Drives the system open and save panels through Objective-C messages. Filters collect in one
 * mutable array of extensions, created with the first filter and released with the dialog. Each
 * run derives the start folder and proposed name as new strings and releases them after the panel
 * closes. Run turns on package browsing, calls the derived RunModal, then copies the panel's
 * filename and adds the default extension when the name's last component has no dot. Each method
 * that makes temporary objects runs under its own autorelease pool.
 */
#include "gui/dialogs/FileDialog.h"

#include "core/system/FilePath.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/foundation/NSArray.h"

#include <cstring>
#include <memory>

namespace Orvik::GUI::Dialogs
{

using namespace Cocoa;

namespace
{

constinit const TMessage<id(NSUInteger)> kInitWithCapacity("initWithCapacity:");
constinit const TMessage<void(id)> kAddObject("addObject:");
constinit const TMessage<void(BOOL)>
    kSetTreatsFilePackagesAsDirectories("setTreatsFilePackagesAsDirectories:");
constinit const TMessage<NSInteger(id, id, id)>
    kRunModalForDirectoryFileTypes("runModalForDirectory:file:types:");
constinit const TMessage<NSInteger(id, id)> kRunModalForDirectoryFile("runModalForDirectory:file:");
constinit const TMessage<void(id)> kSetAllowedFileTypes("setAllowedFileTypes:");
constinit const TMessage<id()> kFilename("filename");

id ClassObject(Class cls)
{
    // A class is itself an object, so class messages such as alloc can be sent to it.
    return reinterpret_cast<id>(cls);
}

id NewPanel(Class cls)
{
    // Makes sure the application framework is loaded before a panel class is instantiated.
    NSApplicationLoad();
    return OSX::kInit(OSX::kAlloc(ClassObject(cls)));
}

// Whether the last component of the path holds a dot: only the file's own name can carry an extension.
bool HasExtension(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return std::strchr(slash ? slash + 1 : path, '.') != nullptr;
}

} // namespace

CFileDialog::~CFileDialog()
{
    if (m_fileTypes)
    {
        OSX::kRelease(m_fileTypes);
    }
}

void CFileDialog::AddFilter(const char*, const char* extension)
{
    if (!extension)
    {
        return;
    }
    CAutoreleasePool pool;
    if (!m_fileTypes)
    {
        // A capacity of 3 is only a starting size; the array grows as more filters are added.
        m_fileTypes = kInitWithCapacity(OSX::kAlloc(ClassObject(NSMutableArrayClass())), 3);
    }
    id text = CreateNSString(extension);
    kAddObject(m_fileTypes, text);
    // The array holds its own reference to the string, so the reference from its creation is given
    // up here.
    OSX::kRelease(text);
}

void CFileDialog::SetTitle(const char* text)
{
    CAutoreleasePool pool;
    id title = text ? CreateNSString(text) : nullptr;
    OSX::kSetTitle(m_panel, title);
    if (title)
    {
        OSX::kRelease(title);
    }
}

void CFileDialog::SetInitialPath(const char* path)
{
    System::CFilePath normalized(path);
    normalized.Normalize();
    m_startPath.Assign(normalized.GetText());
}

void CFileDialog::SetDefaultExtension(const char* extension)
{
    m_defaultExtension.Assign(extension);
}

void CFileDialog::GetStartLocation(Cocoa::id& folder, Cocoa::id& file) const
{
    // An explicit start folder wins; only without one is the initial path split into its folder
    // and a proposed name.
    if (m_startFolder.GetLength() == 0 && m_startPath.GetLength() != 0)
    {
        System::CFilePath path(m_startPath.GetText());
        std::unique_ptr<char[]> directory(path.GetDirectory());
        std::unique_ptr<char[]> name(path.GetFileName());
        folder = CreateNSString(directory.get());
        file = CreateNSString(name.get());
        return;
    }
    folder = CreateNSString(m_startFolder.GetText());
    // With a start folder, no name is proposed.
    file = CreateNSString("");
}

bool CFileDialog::Run(IWidget*, char*& path)
{
    CAutoreleasePool pool;
    path = nullptr;
    kSetTreatsFilePackagesAsDirectories(m_panel, YES);
    bool confirmed = RunModal();
    if (confirmed)
    {
        id filename = kFilename(m_panel);
        const char* name = filename ? OSX::kUTF8String(filename) : nullptr;
        // A confirmation without a name is no choice.
        if (!name)
        {
            return false;
        }
        Core::CCharString result(name);
        // Example: with the default extension txt, "/x/notes" becomes "/x/notes.txt", and so does
        // "/x/my.dir/notes" (the dot is in a folder name), while "/x/notes.md" is kept.
        if (m_defaultExtension.GetLength() != 0 && !HasExtension(result.GetText()))
        {
            result.Append(".", false);
            result.Append(m_defaultExtension.GetText(), false);
        }
        // The copy outlives the local string, which dies at return.
        path = result.Duplicate();
    }
    return confirmed;
}

CFileOpenDialog::CFileOpenDialog()
{
    m_panel = NewPanel(NSOpenPanelClass());
}

CFileOpenDialog::~CFileOpenDialog()
{
    OSX::kRelease(m_panel);
}

bool CFileOpenDialog::RunModal()
{
    id folder = nullptr;
    id file = nullptr;
    GetStartLocation(folder, file);
    // With no filter added, m_fileTypes is null, and a null type list lets every file be chosen.
    NSInteger answer = kRunModalForDirectoryFileTypes(m_panel, folder, file, m_fileTypes);
    // The start strings were made for this run only and are released whether or not the user
    // confirmed.
    OSX::kRelease(folder);
    OSX::kRelease(file);
    return answer == NSModalResponseOK;
}

CFileSaveDialog::CFileSaveDialog()
{
    m_panel = NewPanel(NSSavePanelClass());
}

CFileSaveDialog::~CFileSaveDialog()
{
    OSX::kRelease(m_panel);
}

bool CFileSaveDialog::RunModal()
{
    // Set at each run, so filters added after construction take effect.
    kSetAllowedFileTypes(m_panel, m_fileTypes);
    id folder = nullptr;
    id file = nullptr;
    GetStartLocation(folder, file);
    NSInteger answer = kRunModalForDirectoryFile(m_panel, folder, file);
    OSX::kRelease(folder);
    OSX::kRelease(file);
    return answer == NSModalResponseOK;
}

} // namespace Orvik::GUI::Dialogs
