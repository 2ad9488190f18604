// The side of a carried DLL (injection.h) that runs in the program: called
// from DllMain when the hook has loaded it there.
#pragma once

#include <windows.h>

namespace e2e
{

// Pins the DLL (Wine loads and frees a hook's module around each call
// otherwise, and the DLL's subclass procedures must outlive the hook) and
// maps the block named by the program's environment variable pszEnv; null
// when there is none.
template <typename Block>
Block* OpenInjectedBlock(HINSTANCE hInstance, const char* pszEnv)
{
    DisableThreadLibraryCalls(hInstance);
    HMODULE hSelf = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&OpenInjectedBlock<Block>), &hSelf);
    char name[MAX_PATH] = "";
    if (!GetEnvironmentVariableA(pszEnv, name, MAX_PATH))
        return nullptr;
    const HANDLE hMapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    // The view keeps the mapping for the life of the process.
    return hMapping ? static_cast<Block*>(MapViewOfFile(hMapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
}

}  // namespace e2e
