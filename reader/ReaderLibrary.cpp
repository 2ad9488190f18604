#include "reader/ReaderLibrary.h"

#include <string>

#include "framework/afxconv.h"

namespace
{

template <typename T>
bool Resolve(HMODULE hModule, const char* pszName, T& pfn)
{
    pfn = reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
    return pfn != nullptr;
}

}  // namespace

bool CReaderLibrary::Load(const char* szAppDir)
{
    const std::string path = std::string(szAppDir) + "VXReadcarder.dll";
    // A maker's library may bring DLLs of its own: look for them beside it.
    HMODULE hModule = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!hModule)
        return false;
    CReaderLibrary api;
    if (Resolve(hModule, "VXRC_Init", api.m_pfnInit) && Resolve(hModule, "VXRC_ReadCard", api.m_pfnReadCard) &&
        Resolve(hModule, "VXRC_GetPropValue", api.m_pfnGetPropValue) &&
        Resolve(hModule, "VXRC_SaveIDCard", api.m_pfnSaveIDCard) && Resolve(hModule, "VXRC_Unit", api.m_pfnUnit))
    {
        // Never freed: a maker's library may keep threads of its own running
        // after Unit, and unloading the code under them would crash.
        m_hModule = hModule;
        m_pfnInit = api.m_pfnInit;
        m_pfnReadCard = api.m_pfnReadCard;
        m_pfnGetPropValue = api.m_pfnGetPropValue;
        m_pfnSaveIDCard = api.m_pfnSaveIDCard;
        m_pfnUnit = api.m_pfnUnit;
        return true;
    }
    ::FreeLibrary(hModule);
    return false;
}

int CReaderLibrary::Init()
{
    return m_pfnInit ? m_pfnInit() : 0;
}

int CReaderLibrary::ReadCard()
{
    return m_pfnReadCard ? m_pfnReadCard() : VXRC_NO_READER;
}

CString CReaderLibrary::GetPropValue(const wchar_t* pszKey)
{
    // The value is the library's and lives until its next call: copy it now.
    return AfxWideToAnsi(m_pfnGetPropValue ? m_pfnGetPropValue(pszKey) : nullptr);
}

int CReaderLibrary::SaveIDCard(const wchar_t* pszPath)
{
    return m_pfnSaveIDCard ? m_pfnSaveIDCard(pszPath) : 0;
}

void CReaderLibrary::Unit()
{
    if (m_pfnUnit)
        m_pfnUnit();  // its answer means nothing to the program
}
