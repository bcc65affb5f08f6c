#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace uidriver {

// One figure of a process as the system reports it: nullopt when the call failed, with the
// reason in note; a note too when the system reports 0, which a living process with windows
// never has, so the system does not count it.
struct ProcessFigure {
    const wchar_t* name;
    std::optional<std::uint64_t> value;
    std::wstring note;
};

// The figures of another process, read from outside: working set and its peak, private
// bytes, the committed private memory summed over its regions (VirtualQueryEx), GDI and USER
// objects, handles and threads. Throws Failure when the process cannot
// be opened.
std::vector<ProcessFigure> processFigures(DWORD process);

} // namespace uidriver
