#pragma once

#include "uninstall/deletion_passes.h"

#include <optional>
#include <string>

#include <windows.h>

namespace uninstall {

// Windows 9x deletes the files named in the "Rename" section of wininit.ini at its next
// start, as "NUL=" + the short path. The section may already hold lines with that key, so it
// is rewritten whole with the new line added.
bool addToWininitRename(const std::string& wininit, const std::string& name);

// Text between the utility and the wide-character calls: UTF-8 both ways, and the ANSI code
// page's text into UTF-8. Empty for text that is not valid in its encoding.
std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);
std::string utf8FromAnsi(const std::string& text);

// A full path as the wide-character calls take it whatever its length: separators as
// backslashes, "." steps resolved, with the "\\?\" prefix. Empty when it cannot be named.
std::wstring systemPath(const std::string& utf8Path);

struct FileLocation {
    DWORD volume = 0;
    std::wstring path;
};

// The deletion passes' file operations on the real file system, by handle: a name is opened
// without following a link at its last step, and acted on only when the final path of what
// was opened lies inside the base folder (itself maybe reached through a link). Names are
// UTF-8 and may be longer than MAX_PATH.
class Win32UninstallFiles : public UninstallFiles {
public:
    explicit Win32UninstallFiles(const std::string& baseFolder);

    FileKind kind(const std::string& name) override;
    FileOutcome deleteFile(const std::string& name) override;
    FileOutcome removeEmptyFolder(const std::string& name) override;
    FileOutcome moveFile(const std::string& from, const std::string& to) override;
    FileOutcome deleteAtRestart(const std::string& name) override;

private:
    FileOutcome deleteByHandle(const std::string& name, bool folder);

    // Where the base folder lies, its path with a closing backslash; nothing when the system
    // cannot tell.
    std::optional<FileLocation> base_;
};

} // namespace uninstall
