/*
 * Runs a modal Open or Save panel over the local file system. CFolderList reads one folder with
 * opendir. It keeps the visible folders, plus the files whose extension is among the request's
 * types, and sorts folders first, then by name ignoring case; it also tracks the selection, scroll
 * offset and type-ahead prefix. CFilePanel builds the window and routes clicks, keys and field
 * returns through Enter, GoToTyped, Activate and Confirm. These end in Choose, which stores the
 * path and stops the window with NSModalResponseOK. RunFilePanelWindow reports that path only for
 * OK, and an empty string otherwise.
 */
#include "platform/appkit/panels/PanelWindow.h"
#include "platform/appkit/panels/ScreenPanels.h"
#include "platform/appkit/views/Internals.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Cocoa::Private
{

namespace
{

constexpr CGFloat kWidth = 520;
constexpr CGFloat kHeight = 400;
constexpr CGFloat kMargin = 12;
constexpr CGFloat kRowHeight = 18;
constexpr CGFloat kFieldHeight = 22;
constexpr CGFloat kButtonHeight = 24;
constexpr CGFloat kButtonWidth = 84;

// A failing stat, for example on a missing path or without permission, counts as not a folder.
// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

// An empty name gives the folder, and an absolute name replaces it. A slash is added only when one
// is missing: ("/home", "a") gives "/home/a", and ("/", "a") gives "/a".
std::string Join(const std::string& folder, const std::string& name)
{
    if (name.empty())
    {
        return folder;
    }
    if (name[0] == '/')
    {
        return name;
    }
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder)
{
    // Takes the text before the last slash. A path with no slash, or only a leading one, gives the
    // root: "/a/b" gives "/a", while "/a" and "a" both give "/".
    size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
    {
        return "/";
    }
    return folder.substr(0, slash);
}

std::string WithoutTrailingSlash(std::string path)
{
    // A lone "/" is kept so the root stays the root: "/a//" gives "/a".
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}

std::string Lower(std::string text)
{
    // The cast through unsigned char keeps std::tolower's argument in range for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // Falls back to the root when HOME is unset, empty or not a folder.
    return home && *home && IsFolder(home) ? WithoutTrailingSlash(home) : "/";
}

struct Entry
{
    std::string name;
    bool folder;
};

// The folder's entries as the panel lists them, with what went wrong reading it.
class CFolderList final : public IPanelView
{
public:
    explicit CFolderList(std::vector<std::string> types) : m_types(std::move(types)) {}

    std::function<void()> onActivate;
    std::function<void()> onSelect;

    // Selection, scroll and error are reset first, so a folder that cannot be read leaves an empty
    // list that shows only the error text. The type filter applies to files only, so every visible
    // folder stays listed and can be entered.
    void Load(const std::string& folder)
    {
        m_entries.clear();
        m_error.clear();
        m_selected = -1;
        m_scroll = 0;
        DIR* dir = opendir(folder.c_str());
        if (!dir)
        {
            m_error = std::string("The folder cannot be read: ") + std::strerror(errno);
            return;
        }
        while (dirent* entry = readdir(dir))
        {
            std::string name = entry->d_name;
            if (name.empty() || name[0] == '.')
            {
                continue; // hidden files, and the folder itself and its parent
            }
            const bool isFolder = IsFolder(Join(folder, name));
            if (isFolder || Allowed(name))
            {
                m_entries.push_back({name, isFolder});
            }
        }
        closedir(dir);
        // Folders first, then files, each by name.
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry& a, const Entry& b)
                  { return a.folder != b.folder ? a.folder : Lower(a.name) < Lower(b.name); });
    }

    // Null while nothing is selected.
    const Entry* Selected() const
    {
        return m_selected >= 0 && m_selected < static_cast<NSInteger>(m_entries.size())
                   ? &m_entries[static_cast<size_t>(m_selected)]
                   : nullptr;
    }

    // Does nothing on an empty list, and then onSelect is not called either.
    void Select(NSInteger index)
    {
        if (m_entries.empty())
        {
            return;
        }
        // The index is clamped into range, and the list scrolls just enough to show it. The number
        // of visible rows comes from the height seen at the last Draw, and is at least one. A
        // 180-point list holds 10 rows, so selecting 12 at scroll 0 sets the scroll to 3.
        m_selected = std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(m_entries.size()) - 1);
        const NSInteger visible = std::max<NSInteger>(1, static_cast<NSInteger>(m_height / kRowHeight));
        if (m_selected < m_scroll)
        {
            m_scroll = m_selected;
        }
        else if (m_selected >= m_scroll + visible)
        {
            m_scroll = m_selected - visible + 1;
        }
        if (onSelect)
        {
            onSelect();
        }
    }

    // From no selection, Down takes the first entry and Up the last.
    void Step(int direction)
    {
        if (m_selected < 0)
        {
            Select(direction > 0 ? 0 : static_cast<NSInteger>(m_entries.size()) - 1);
            return;
        }
        // Stepping past either end stays on the first or last entry, because Select clamps the
        // index.
        Select(m_selected + direction);
    }

    // Type-ahead: the first entry whose name starts with what was typed in the last second.
    void TypeAhead(const std::string& characters)
    {
        auto now = std::chrono::steady_clock::now();
        // A pause of more than a second starts a new prefix; otherwise each character extends it.
        // m_lastTyped starts at the clock's epoch, so the first call always starts afresh.
        if (now - m_lastTyped > std::chrono::seconds(1))
        {
            m_typed.clear();
        }
        m_lastTyped = now;
        m_typed += Lower(characters);
        // When nothing matches, the selection stays where it is, but the prefix keeps the
        // characters typed.
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (Lower(m_entries[i].name).compare(0, m_typed.size(), m_typed) == 0)
            {
                Select(static_cast<NSInteger>(i));
                return;
            }
        }
    }

    void Draw(CGContextRef port, NSRect bounds) override
    {
        // Records the height so that Select knows how many rows fit.
        m_height = bounds.size.height;
        FillBox(port, bounds, kFieldColour);
        const CTFont* font = ControlFont(nullptr);
        if (!m_error.empty())
        {
            DrawTextInBox(port, m_error, NSMakeRect(0, 2, bounds.size.width, kRowHeight), 6, true,
                          kDisabledTextColour, font);
        }
        CGFloat top = 1;
        // Rows start at the scroll offset and stop at the bottom edge, so the last row drawn may
        // be cut off.
        for (size_t i = static_cast<size_t>(m_scroll); i < m_entries.size() && top < bounds.size.height; ++i)
        {
            NSRect row = NSMakeRect(1, top, bounds.size.width - 2, kRowHeight);
            if (static_cast<NSInteger>(i) == m_selected)
            {
                FillBox(port, row, kSelectionColour);
            }
            const Entry& entry = m_entries[i];
            DrawTextInBox(port, entry.folder ? entry.name + "/" : entry.name, row, 6, true, kTextColour,
                          font);
            top += kRowHeight;
        }
        FrameBox(port, bounds, kEdgeColour);
    }

    void MouseDown(NSPoint point, NSInteger clicks) override
    {
        // Reverses Draw's layout: rows start 1 point down, are kRowHeight apart and are offset by
        // the scroll. y = 40 with scroll 3 gives 3 + 2 = 5.
        NSInteger index = m_scroll + static_cast<NSInteger>((point.y - 1) / kRowHeight);
        if (index < 0 || index >= static_cast<NSInteger>(m_entries.size()))
        {
            return;
        }
        Select(index);
        // A double click selects the row first and then activates it.
        if (clicks >= 2 && onActivate)
        {
            onActivate();
        }
    }

    bool AcceptsFocus() const override { return true; }

private:
    // With no types, every file is allowed. Otherwise the text after the last dot must equal a
    // type, ignoring case, so a file without a dot is hidden, and "a.tar.gz" matches the type "gz"
    // only.
    bool Allowed(const std::string& name) const
    {
        if (m_types.empty())
        {
            return true;
        }
        size_t dot = name.find_last_of('.');
        if (dot == std::string::npos)
        {
            return false;
        }
        std::string extension = Lower(name.substr(dot + 1));
        return std::any_of(m_types.begin(), m_types.end(),
                           [&](const std::string& type) { return Lower(type) == extension; });
    }

    std::vector<std::string> m_types;
    std::vector<Entry> m_entries;
    std::string m_error;
    NSInteger m_selected = -1;
    NSInteger m_scroll = 0;
    // Before the first Draw, Select treats the list as one row tall.
    CGFloat m_height = kRowHeight;
    std::string m_typed;
    std::chrono::steady_clock::time_point m_lastTyped{};
};

// The window's callbacks capture this, so the panel must keep one address from construction until
// Run returns.
class CFilePanel
{
public:
    explicit CFilePanel(const Script::PanelRequest& request)
        : m_request(request), m_list(request.types),
          m_window(request.title.empty() ? (request.save ? "Save" : "Open") : request.title,
                   NSSize{kWidth, kHeight})
    {
        const bool save = request.save;
        // The path row is at the top and the list 8 points below it, then, when saving, the name
        // row, then the buttons along the bottom. For Open, the list runs from 42 to 356; for
        // Save, it runs from 42 to 326.
        const CGFloat listTop = kMargin + kFieldHeight + 8;
        const CGFloat bottom = kHeight - kMargin - kButtonHeight;
        const CGFloat listBottom = save ? bottom - 8 - kFieldHeight - 8 : bottom - 8;
        m_pathField =
            m_window.AddField("", NSMakeRect(kMargin, kMargin, kWidth - 2 * kMargin - 70, kFieldHeight),
                              [this] { GoToTyped(); });
        m_window.AddButton("Up", NSMakeRect(kWidth - kMargin - 62, kMargin, 62, kFieldHeight),
                           [this] { Up(); });
        m_listView = m_window.AddView(
            m_list, NSMakeRect(kMargin, listTop, kWidth - 2 * kMargin, listBottom - listTop));
        if (save)
        {
            m_window.AddView(m_nameLabel, NSMakeRect(kMargin, listBottom + 8, 50, kFieldHeight));
            m_nameField = m_window.AddField(
                request.file,
                NSMakeRect(kMargin + 54, listBottom + 8, kWidth - 2 * kMargin - 54, kFieldHeight),
                [this] { Confirm(); });
        }
        m_window.AddButton(save ? "Save" : "Open",
                           NSMakeRect(kWidth - kMargin - kButtonWidth, bottom, kButtonWidth, kButtonHeight),
                           [this] { ConfirmButton(); });
        m_window.AddButton(
            "Cancel",
            NSMakeRect(kWidth - kMargin - 2 * kButtonWidth - 10, bottom, kButtonWidth, kButtonHeight),
            [this] { m_window.Stop(NSModalResponseCancel); });
        m_list.onActivate = [this] { Activate(); };
        // Selecting a file while saving copies its name into the name field; selecting a folder
        // leaves the name as typed.
        m_list.onSelect = [this]
        {
            const Entry* entry = m_list.Selected();
            if (m_nameField && entry && !entry->folder)
            {
                kSetStringValue(m_nameField, MakeString(entry->name.c_str()));
            }
            m_window.Redraw(m_listView);
        };
        m_window.OnKey([this](const std::string& characters, NSUInteger flags)
                       { return Key(characters, flags); });

        std::string start = WithoutTrailingSlash(request.directory);
        // A directory that is missing or is not a folder falls back to the home folder.
        Enter(!start.empty() && IsFolder(start) ? start : HomeFolder());
        if (!save && !request.file.empty())
        {
            // When opening, a suggested file name selects the first entry that starts with it.
            m_list.TypeAhead(request.file);
        }
        // Focus starts in the name field when saving and in the list when opening.
        m_window.Focus(save ? m_nameField : m_listView);
    }

    std::pair<NSModalResponse, std::string> Run()
    {
        NSModalResponse response = m_window.Run(NSModalResponseCancel);
        // Any response other than OK reports an empty path.
        return {response, response == NSModalResponseOK ? m_chosen : std::string()};
    }

private:
    bool ListFocused() const { return kFirstResponder(m_window.Window()) == m_listView; }

    // Escape and the arrow keys work wherever the focus is. The other keys are handled only while
    // the list has focus, so typing in a field reaches that field; false hands the key back
    // unhandled.
    bool Key(const std::string& characters, NSUInteger flags)
    {
        if (characters == "\x1b")
        {
            m_window.Stop(NSModalResponseCancel);
            return true;
        }
        if (characters == "\xEF\x9C\x80" || characters == "\xEF\x9C\x81") // up and down arrows
        {
            m_list.Step(characters == "\xEF\x9C\x80" ? -1 : 1);
            m_window.Redraw(m_listView);
            return true;
        }
        if (!ListFocused())
        {
            return false;
        }
        if (characters == "\r" || characters == "\x03")
        {
            Activate();
            return true;
        }
        if (characters == "\x7f" || characters == "\x08")
        {
            // These two characters go up one folder while the list has focus.
            Up();
            return true;
        }
        if (characters == "\t")
        {
            return false;
        }
        // Other printable characters without Command, and not starting with the two excluded byte
        // prefixes, feed type-ahead. Command shortcuts stay unhandled.
        if (!characters.empty() && static_cast<unsigned char>(characters[0]) >= 0x20 &&
            static_cast<unsigned char>(characters[0]) != 0x7f && !(flags & NSEventModifierFlagCommand) &&
            characters.compare(0, 3, "\xEF\x9C") != 0 && characters.compare(0, 3, "\xEF\x9D") != 0)
        {
            m_list.TypeAhead(characters);
            m_window.Redraw(m_listView);
            return true;
        }
        return false;
    }

    // Afterwards the path field shows exactly m_folder, which is what ConfirmButton compares
    // against to tell whether the user typed a path.
    void Enter(const std::string& folder)
    {
        m_folder = WithoutTrailingSlash(folder);
        m_list.Load(m_folder);
        kSetStringValue(m_pathField, MakeString(m_folder.c_str()));
        m_window.Redraw(m_listView);
    }

    // At the root, ParentOf gives "/" again, so Up stays there.
    void Up() { Enter(ParentOf(m_folder)); }

    // A typed or pasted path goes straight there: a folder opens, a file is chosen.
    void GoToTyped()
    {
        std::string typed = TextOf(kStringValue(m_pathField));
        if (!typed.empty() && typed[0] == '~')
        {
            typed = HomeFolder() + typed.substr(1);
        }
        // Relative text resolves against the current folder, and absolute text replaces it.
        std::string path = WithoutTrailingSlash(Join(m_folder, typed));
        if (IsFolder(path))
        {
            Enter(path);
            return;
        }
        // When the parent is a folder, that folder opens and the last part becomes the name.
        // Saving passes the name through Confirm, which adds the extension and asks before
        // replacing; opening chooses the file only if it exists.
        if (IsFolder(ParentOf(path)))
        {
            Enter(ParentOf(path));
            std::string name = path.substr(path.find_last_of('/') + 1);
            if (m_nameField)
            {
                kSetStringValue(m_nameField, MakeString(name.c_str()));
                Confirm();
            }
            else if (Exists(path))
            {
                Choose(path);
            }
            return;
        }
        // Anything else is dropped, and the field shows the current folder again.
        kSetStringValue(m_pathField, MakeString(m_folder.c_str()));
    }

    // The Open or Save button: a path the user typed in the path field goes there as Return in the field
    // does; only while the field shows the folder the panel put there do the list's highlighted entry (open)
    // or the name field (save) decide.
    void ConfirmButton()
    {
        if (TextOf(kStringValue(m_pathField)) != m_folder)
        {
            GoToTyped();
            return;
        }
        Confirm();
    }

    // Return or a double click on an entry: a folder opens, a file is chosen.
    void Activate()
    {
        const Entry* entry = m_list.Selected();
        if (!entry)
        {
            return;
        }
        if (entry->folder)
        {
            Enter(Join(m_folder, entry->name));
        }
        else if (m_nameField)
        {
            kSetStringValue(m_nameField, MakeString(entry->name.c_str()));
            Confirm();
        }
        else
        {
            Choose(Join(m_folder, entry->name));
        }
    }

    void Confirm()
    {
        // An Open panel has no name field, so confirming there means activating the selected
        // entry.
        if (!m_nameField)
        {
            Activate();
            return;
        }
        std::string name = TextOf(kStringValue(m_nameField));
        if (name.empty())
        {
            return;
        }
        std::string path = Join(m_folder, name);
        // A name that is an existing folder enters that folder and clears the name field.
        if (IsFolder(path))
        {
            Enter(path);
            kSetStringValue(m_nameField, MakeString(""));
            return;
        }
        // The first allowed type is the name's extension unless it has one.
        const std::string leaf = path.substr(path.find_last_of('/') + 1);
        // The extension is added only when the last part has no dot: with types {"txt"}, "notes"
        // becomes "notes.txt" and "notes.md" stays as it is.
        if (!m_request.types.empty() && leaf.find('.') == std::string::npos)
        {
            path += "." + m_request.types.front();
        }
        if (Exists(path))
        {
            std::string shown = path.substr(path.find_last_of('/') + 1);
            NSModalResponse answer =
                RunAlertWindow("\u201C" + shown + "\u201D already exists. Do you want to replace it?",
                               "A file with the same name already exists in this folder. "
                               "Replacing it overwrites its contents.",
                               {"Cancel", "Replace"});
            // Cancel is the first button and Replace the second, so only Replace goes on. Escape
            // in the alert also answers Cancel.
            if (answer != NSAlertFirstButtonReturn + 1)
            {
                return;
            }
        }
        Choose(path);
    }

    void Choose(const std::string& path)
    {
        // Run reports m_chosen only when the response is NSModalResponseOK.
        m_chosen = path;
        m_window.Stop(NSModalResponseOK);
    }

    class CLabel final : public IPanelView
    {
    public:
        void Draw(CGContextRef port, NSRect bounds) override
        {
            DrawTextInBox(port, "Name:", bounds, 0, true, kTextColour, ControlFont(nullptr));
        }
    };

    Script::PanelRequest m_request;
    CFolderList m_list;
    CLabel m_nameLabel;
    CPanelWindow m_window;
    id m_pathField = nullptr;
    id m_nameField = nullptr;
    id m_listView = nullptr;
    std::string m_folder;
    std::string m_chosen;
};

} // namespace

std::pair<NSModalResponse, std::string> RunFilePanelWindow(const Script::PanelRequest& request)
{
    // The panel stays in this frame for the whole modal run, as the this captures in its callbacks
    // require.
    CFilePanel panel(request);
    return panel.Run();
}

} // namespace Cocoa::Private
