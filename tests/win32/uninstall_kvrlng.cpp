// The code of the test language module: whenever it runs, it leaves "dllmain.ran" beside the
// module, which a module loaded only for its resources never does.
#include <cstring>

#include <windows.h>

// An entry point, so global: inside a namespace the runtime would call its own empty one.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    const char marker[] = "dllmain.ran";
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
    char* slash = std::strrchr(path, '\\');
    if (length == 0 || length >= MAX_PATH || !slash ||
        std::size_t(slash + 1 - path) + sizeof marker > MAX_PATH)
        return FALSE;
    std::memcpy(slash + 1, marker, sizeof marker);
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(file);
    return TRUE;
}
