/*
 * Reads resource figures of another process through a handle opened for querying and memory
 * reading, and returns them as named ProcessFigure entries. processFigures always returns eight
 * entries in a fixed order, each with either a value or a note saying why it is missing. The
 * helper counted adds a note to a zero value, and unavailable turns a failed call into nullopt
 * with the system error. privateCommitted walks the address space through the handle, while
 * threadsOf scans a system-wide thread snapshot by process ID.
 */
#include "tools/uidriver/process_figures.h"

#include "platform/win32/scoped_win.h"
#include "tools/uidriver/errors.h"

#include <psapi.h>
#include <tlhelp32.h>

namespace uidriver {
namespace {

// Reads the calling thread's last error at the moment it is called, so it must come right after
// the failing call and before any other system call.
std::wstring failed(const wchar_t* call) {
    return std::wstring(call) + L" failed (error " + std::to_wstring(GetLastError()) + L")";
}

ProcessFigure counted(const wchar_t* name, std::uint64_t value, const wchar_t* call) {
    if (value == 0)
        return {name, value, std::wstring(call) + L" reports 0: not counted by this system"};
    return {name, value, L""};
}

ProcessFigure unavailable(const wchar_t* name, const wchar_t* call) {
    return {name, std::nullopt, failed(call)};
}

std::optional<std::uint64_t> threadsOf(DWORD process, std::wstring& note) {
    const platform::win32::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) {
        note = failed(L"CreateToolhelp32Snapshot");
        return std::nullopt;
    }
    std::uint64_t threads = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    // Walks every thread in the system snapshot and adds 1 for each one the process owns.
    // Thread32First needs dwSize set beforehand.
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry))
        threads += entry.th32OwnerProcessID == process;
    // The loop ends when Thread32First or Thread32Next returns FALSE, and only ERROR_NO_MORE_FILES
    // marks a complete walk.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        note = failed(L"Thread32Next");
        return std::nullopt;
    }
    return threads;
}

// The committed private memory of the process, region by region: what private bytes count,
// summed where the system does not report them.
std::optional<std::uint64_t> privateCommitted(HANDLE process, std::wstring& note) {
    std::uint64_t committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    const char* address = nullptr;
    for (;;) {
        // Each query describes the region that contains address. Committed private regions add
        // their size, and the next query starts at the region's end, so a region at 0x10000 of
        // size 0x2000 leads on to 0x12000.
        if (VirtualQueryEx(process, address, &region, sizeof region) != sizeof region) {
            // Past the highest address of the process the call fails with this error.
            if (GetLastError() == ERROR_INVALID_PARAMETER)
                return committed;
            note = failed(L"VirtualQueryEx");
            return std::nullopt;
        }
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            committed += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        // If the end wraps to or below the current address, the walk has reached the top and
        // returns the sum so far.
        if (next <= address)
            return committed;
        address = next;
    }
}

} // namespace

std::vector<ProcessFigure> processFigures(DWORD process) {
    const platform::win32::ScopedHandle handle(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process));
    if (!handle)
        throw Failure(L"cannot open process " + std::to_wstring(process) + L" (error " +
                      std::to_wstring(GetLastError()) + L")");
    std::vector<ProcessFigure> figures;

    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    // The extended counters are passed through the base pointer type the call takes; cb and the
    // size argument let it fill PrivateUsage as well.
    if (GetProcessMemoryInfo(handle.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof memory)) {
        figures.push_back(counted(L"working_set", memory.WorkingSetSize, L"GetProcessMemoryInfo"));
        figures.push_back(
            counted(L"peak_working_set", memory.PeakWorkingSetSize, L"GetProcessMemoryInfo"));
        figures.push_back(counted(L"private_bytes", memory.PrivateUsage, L"GetProcessMemoryInfo"));
    } else {
        for (const wchar_t* name : {L"working_set", L"peak_working_set", L"private_bytes"})
            figures.push_back(unavailable(name, L"GetProcessMemoryInfo"));
    }

    std::wstring committedNote;
    const std::optional<std::uint64_t> committed = privateCommitted(handle.get(), committedNote);
    figures.push_back(committed ? counted(L"private_committed", *committed, L"VirtualQueryEx")
                                : ProcessFigure{L"private_committed", std::nullopt, committedNote});

    // GetGuiResources returns 0 both on failure and for a process without objects; only the
    // error code tells them apart.
    for (const auto& [name, kind] :
         {std::pair{L"gdi_objects", GR_GDIOBJECTS}, std::pair{L"user_objects", GR_USEROBJECTS}}) {
        // Cleared first so that a zero count with no error set reads as a real zero rather than a
        // stale error.
        SetLastError(ERROR_SUCCESS);
        const DWORD objects = GetGuiResources(handle.get(), kind);
        if (objects == 0 && GetLastError() != ERROR_SUCCESS)
            figures.push_back(unavailable(name, L"GetGuiResources"));
        else
            figures.push_back(counted(name, objects, L"GetGuiResources"));
    }

    DWORD handles = 0;
    if (GetProcessHandleCount(handle.get(), &handles))
        figures.push_back(counted(L"handles", handles, L"GetProcessHandleCount"));
    else
        figures.push_back(unavailable(L"handles", L"GetProcessHandleCount"));

    std::wstring note;
    // Threads are counted by process ID from the snapshot, not through the opened handle.
    const std::optional<std::uint64_t> threads = threadsOf(process, note);
    figures.push_back(threads ? counted(L"threads", *threads, L"CreateToolhelp32Snapshot")
                              : ProcessFigure{L"threads", std::nullopt, note});
    return figures;
}

} // namespace uidriver
