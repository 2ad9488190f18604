#include "uiremote.h"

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

}  // namespace uidrv
