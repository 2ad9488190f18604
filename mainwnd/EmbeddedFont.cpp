#include "mainwnd/EmbeddedFont.h"

#include <cstring>

#include "core/app_dir.h"
#include "res/resource.h"

CEmbeddedFont::CEmbeddedFont()
{
    std::memset(m_szAppDir, 0, sizeof m_szAppDir);
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string dir = AppDirFromModulePath(path, length, MAX_PATH);
    // A directory cut from a path that fitted the buffer fits it too.
    std::memcpy(m_szAppDir, dir.c_str(), dir.size() + 1);
}

CEmbeddedFont::~CEmbeddedFont()
{
    if (m_hFontRes)
        ::RemoveFontMemResourceEx(m_hFontRes);
}

bool CEmbeddedFont::Load()
{
    HMODULE hModule = ::GetModuleHandleA(nullptr);
    HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(IDR_OCRB_FONT), RT_FONT);
    if (!hRes)
        return false;
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    void* pData = hData ? ::LockResource(hData) : nullptr;
    const DWORD cbData = ::SizeofResource(hModule, hRes);
    if (!pData || cbData == 0)
        return false;
    DWORD nFonts = 0;
    m_hFontRes = ::AddFontMemResourceEx(pData, cbData, nullptr, &nFonts);
    return m_hFontRes != nullptr;
}
