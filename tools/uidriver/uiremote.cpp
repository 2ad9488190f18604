#include "uiremote.h"

#include <algorithm>
#include <cstring>

namespace uidrv
{

CRemoteMemory::CRemoteMemory(DWORD dwPid, size_t cbSize) : m_cbSize(cbSize)
{
    m_hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
    if (m_hProcess)
        m_pRemote = VirtualAllocEx(m_hProcess, nullptr, cbSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

CRemoteMemory::~CRemoteMemory()
{
    if (m_pRemote)
        VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
    if (m_hProcess)
        CloseHandle(m_hProcess);
}

bool CRemoteMemory::Write(size_t offset, const void* pData, size_t cb)
{
    SIZE_T done = 0;
    return Ok() && offset + cb <= m_cbSize && WriteProcessMemory(m_hProcess, Address(offset), pData, cb, &done) &&
           done == cb;
}

bool CRemoteMemory::Read(size_t offset, void* pData, size_t cb) const
{
    SIZE_T done = 0;
    return Ok() && offset + cb <= m_cbSize && ReadProcessMemory(m_hProcess, Address(offset), pData, cb, &done) &&
           done == cb;
}

bool CRemoteMemory::ReadString(const void* pAddress, size_t cbMax, std::string* pText) const
{
    constexpr size_t kPage = 4096;  // read page by page: the string may end just before an unmapped page
    pText->clear();
    auto address = reinterpret_cast<ULONG_PTR>(pAddress);
    while (pText->size() < cbMax)
    {
        char chunk[kPage];
        const size_t cb = std::min<size_t>(kPage - address % kPage, cbMax - pText->size());
        SIZE_T done = 0;
        if (!m_hProcess || !ReadProcessMemory(m_hProcess, reinterpret_cast<void*>(address), chunk, cb, &done) ||
            done != cb)
            return false;
        const size_t length = strnlen(chunk, cb);
        pText->append(chunk, length);
        if (length < cb)
            return true;
        address += cb;
    }
    return true;
}

}  // namespace uidrv
