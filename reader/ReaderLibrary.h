// The one owner of the reader library VXReadcarder.dll: its module and its
// five entry points.
//
// The library is a maker's, and nothing is known of its tolerance for
// calls from several threads, so it gets none: Init runs before the polling
// worker starts, Unit only after the worker has ended, and in between the
// worker makes every call. That ordering is the whole serialisation; this
// class adds no lock of its own.
#pragma once

#include <windows.h>

#include "framework/afxstr.h"
#include "reader/VXReadcarder.h"

class CReaderLibrary
{
public:
    CReaderLibrary() = default;
    CReaderLibrary(const CReaderLibrary&) = delete;
    CReaderLibrary& operator=(const CReaderLibrary&) = delete;

    // Loads VXReadcarder.dll from the program directory (a full path, so that
    // no other folder's copy is picked up) and resolves its five entry points.
    // False when the library or any of them is missing.
    bool Load(const char* szAppDir);

    // Each call answers as a failing library would when nothing is loaded.
    int Init();                                   // 0 = failed
    int ReadCard();                               // a VXRC_ code
    CString GetPropValue(const wchar_t* pszKey);  // in the program's code page; empty when none
    int SaveIDCard(const wchar_t* pszPath);       // VXRC_SAVED = written
    void Unit();

private:
    HMODULE m_hModule = nullptr;  // loaded for the rest of the process (see Load)
    PFN_VXRC_Init m_pfnInit = nullptr;
    PFN_VXRC_ReadCard m_pfnReadCard = nullptr;
    PFN_VXRC_GetPropValue m_pfnGetPropValue = nullptr;
    PFN_VXRC_SaveIDCard m_pfnSaveIDCard = nullptr;
    PFN_VXRC_Unit m_pfnUnit = nullptr;
};
