#include "core/line_forms.h"
#include "platform/application.h"
#include "platform/win32/services.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::win32::Win32Services backend;
    platform::installServices(&backend);
    return platform::runProgram("inspline", &inspline::createLineForms);
}
