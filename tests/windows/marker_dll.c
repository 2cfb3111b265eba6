/* A library that tells when it is loaded: its DllMain sets KWOB_MARKER_LOADED in the
   process's environment. Planted where no library may be picked up from. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableW(L"KWOB_MARKER_LOADED", L"1");
    return TRUE;
}
