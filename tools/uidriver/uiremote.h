// Memory inside another process. Messages of common controls that carry
// pointers (TTM_ENUMTOOLS, TTM_GETTEXT, ...) are not marshalled between
// processes: the pointer must be valid in the receiver.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace uidrv
{

class CRemoteMemory
{
public:
    CRemoteMemory(DWORD dwPid, size_t cbSize);
    ~CRemoteMemory();
    CRemoteMemory(const CRemoteMemory&) = delete;
    CRemoteMemory& operator=(const CRemoteMemory&) = delete;

    bool Ok() const { return m_pRemote != nullptr; }
    // Address in the other process, for message parameters.
    BYTE* Address(size_t offset = 0) const { return static_cast<BYTE*>(m_pRemote) + offset; }
    bool Write(size_t offset, const void* pData, size_t cb);
    bool Read(size_t offset, void* pData, size_t cb) const;
    // A NUL-terminated string anywhere in the process (a control may answer
    // with a pointer to its own text instead of filling our buffer), at most
    // cbMax bytes long.
    bool ReadString(const void* pAddress, size_t cbMax, std::string* pText) const;

private:
    HANDLE m_hProcess = nullptr;
    void* m_pRemote = nullptr;
    size_t m_cbSize = 0;
};

}  // namespace uidrv
