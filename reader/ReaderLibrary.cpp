#include "reader/ReaderLibrary.h"

#include <windows.h>

#include <string>

#include "reader/VXReadcarder.h"

namespace {

struct ReaderApi
{
    PFN_VXRC_Init pfnInit = nullptr;
    PFN_VXRC_ReadCard pfnReadCard = nullptr;
    PFN_VXRC_GetPropValue pfnGetPropValue = nullptr;
    PFN_VXRC_SaveIDCard pfnSaveIDCard = nullptr;
    PFN_VXRC_Unit pfnUnit = nullptr;
};

ReaderApi g_api;

template <typename T>
bool Resolve(HMODULE hModule, const char* name, T& pfn)
{
    pfn = reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, name)));
    return pfn != nullptr;
}

}  // namespace

bool LoadReaderLibrary(const char* szAppDir)
{
    const std::string path = std::string(szAppDir) + "VXReadcarder.dll";
    // A maker's library may bring DLLs of its own: look for them beside it.
    HMODULE hModule = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!hModule)
        return false;
    ReaderApi api;
    if (Resolve(hModule, "VXRC_Init", api.pfnInit) && Resolve(hModule, "VXRC_ReadCard", api.pfnReadCard) &&
        Resolve(hModule, "VXRC_GetPropValue", api.pfnGetPropValue) &&
        Resolve(hModule, "VXRC_SaveIDCard", api.pfnSaveIDCard) && Resolve(hModule, "VXRC_Unit", api.pfnUnit))
    {
        g_api = api;
        return true;  // stays loaded for the life of the process
    }
    ::FreeLibrary(hModule);
    return false;
}

// The program's view of the library. A call before a successful load (or
// after a failed one) behaves as a failing library.
extern "C" {

int VXRC_API VXRC_Init(void)
{
    return g_api.pfnInit ? g_api.pfnInit() : 0;
}

int VXRC_API VXRC_ReadCard(void)
{
    return g_api.pfnReadCard ? g_api.pfnReadCard() : VXRC_NO_READER;
}

const wchar_t* VXRC_API VXRC_GetPropValue(const wchar_t* key)
{
    return g_api.pfnGetPropValue ? g_api.pfnGetPropValue(key) : nullptr;
}

int VXRC_API VXRC_SaveIDCard(const wchar_t* path)
{
    return g_api.pfnSaveIDCard ? g_api.pfnSaveIDCard(path) : 0;
}

int VXRC_API VXRC_Unit(void)
{
    return g_api.pfnUnit ? g_api.pfnUnit() : 0;
}

}  // extern "C"
