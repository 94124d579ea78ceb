#pragma once

extern "C"
{
    // The user's preferences folder, the stand-in for the first user-domain Library folder followed by
    // "Preferences": $XDG_CONFIG_HOME when it is set, not empty and absolute, else the home folder followed
    // by
    // "/.config" (the home from $HOME when it is set and not empty, else from the password database). Returns
    // a new array (array new, freed by the caller with array delete) or null when no home is known. The
    // folder is neither created nor checked.
    char* OrvikCopyUserPreferencesFolder(void);
}
