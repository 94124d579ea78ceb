#pragma once

#include "core/strings/CharString.h"
#include "platform/appkit/runtime/Runtime.h"

namespace Orvik::GUI
{
class IWidget;
}

namespace Orvik::GUI::Dialogs
{

// A modal dialog over the system's open or save panel that lets the user pick a file to open or a name to
// save under. Filters restrict the extensions shown (their descriptions are not shown by these panels);
// file packages are browsed as folders. The panel belongs to the derived class. Main thread.
class CFileDialog
{
public:
    CFileDialog() = default;
    virtual ~CFileDialog();

    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Runs the panel from the start location; true when the user confirmed.
    virtual bool RunModal() = 0;

    // Allows files with the extension (given without a dot; never null). The description is dropped.
    void AddFilter(const char* description, const char* extension);
    // The panel's title; null gives none.
    void SetTitle(const char* text);
    // The file the dialog starts at: the panel opens in its folder with its name proposed. Null empties it.
    void SetInitialPath(const char* path);
    // The extension (without a dot) given to a chosen name whose last component has none.
    void SetDefaultExtension(const char* extension);

    // Runs the dialog. The parent is not used. On confirmation, returns true and hands the chosen path over
    // as a new[] UTF-8 text that the caller frees with delete[]; otherwise returns false with a null text.
    bool Run(IWidget* parent, char*& path);

protected:
    // The folder and file name to start at, as new strings (the caller releases them).
    void GetStartLocation(Cocoa::id& folder, Cocoa::id& file) const;

    Cocoa::id m_panel = nullptr;
    Cocoa::id m_fileTypes = nullptr;
    Core::CCharString m_startFolder;
    Core::CCharString m_startPath;
    Core::CCharString m_defaultExtension;
};

// Picks an existing file to open; without filters every file can be chosen.
class CFileOpenDialog : public CFileDialog
{
public:
    CFileOpenDialog();
    ~CFileOpenDialog() override;

    bool RunModal() override;
};

// Picks a name to save under.
class CFileSaveDialog : public CFileDialog
{
public:
    CFileSaveDialog();
    ~CFileSaveDialog() override;

    bool RunModal() override;
};

} // namespace Orvik::GUI::Dialogs
