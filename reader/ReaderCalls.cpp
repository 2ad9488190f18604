#include "reader/ReaderCalls.h"

#include <mutex>

#include "framework/afxconv.h"
#include "reader/VXReadcarder.h"

namespace {

std::mutex g_libraryLock;

}  // namespace

int ReaderReadCard()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    return VXRC_ReadCard();
}

CString ReaderGetProp(const wchar_t* pszKey)
{
    // The value is the library's and lives until its next call: copy it here.
    std::lock_guard<std::mutex> lock(g_libraryLock);
    return AfxWideToAnsi(VXRC_GetPropValue(pszKey));
}

int ReaderSaveIDCard(const wchar_t* pszPath)
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    return VXRC_SaveIDCard(pszPath);
}
