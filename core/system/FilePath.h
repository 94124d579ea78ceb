#pragma once

#include "core/strings/CharString.h"

namespace Orvik::System
{

// A file or folder path held as text, with the operations that find data folders and turn paths relative
// to a base folder and back. "/" is the separator; Normalize turns backslashes into "/", so that paths
// written on any system read alike. The caveat: a Linux file or folder whose name holds a backslash cannot
// be addressed through a normalised path. Texts returned as "new array" are made with array new and freed
// by the caller with array delete.
class CFilePath
{
public:
    // The path is a copy of the text; null gives the empty path.
    explicit CFilePath(const char* text = nullptr);

    const char* GetText() const { return m_path.GetText(); }

    // Hands the path over as a new array (the empty text when the path is empty) and leaves the path empty.
    char* Detach();
    // Takes ownership of an array text (or null, the empty path) as the new path.
    void Attach(char* text);

    // Appends "/" unless the path is empty or already ends with it, then the component as it is.
    void Append(const char* component);
    // Inserts the text before the last "." of the path (which may belong to a folder name); nothing when
    // there is no ".".
    void InsertBeforeExtension(const char* text);
    // Turns backslashes into "/" and each run of "/" into one; a leading and a trailing "/" remain.
    void Normalize();

    // New array: the part after the last "/" (the whole path without one; empty when it ends with "/").
    char* GetFileName() const;
    // New array: the part up to and including the last "/"; empty when there is none.
    char* GetDirectory() const;
    // New array: the file name cut before its last "."; the whole file name when it has none.
    char* GetFileNameWithoutExtension() const;

    // When the normalised path starts with the base folder (compared without regard to letter case, the base
    // given a trailing "/"), removes that start and returns true; otherwise leaves the path alone and returns
    // false. The base folder itself, without a trailing "/", does not match.
    bool MakeRelative(const char* baseFolder);
    // A relative (or empty) path becomes the normalised base folder with the path appended, and true is
    // returned; an absolute path is left alone and false is returned.
    bool MakeAbsolute(const char* baseFolder);

    // Creates one folder with access for its owner only; true when it was made or a folder of that name
    // already exists (a file of that name gives false).
    static bool CreateDirectory(const char* path);
    static bool Exists(const char* path);

private:
    Orvik::Core::CCharString m_path;
};

} // namespace Orvik::System
