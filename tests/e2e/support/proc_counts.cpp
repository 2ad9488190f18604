#include "proc_counts.h"

namespace e2e
{

CCountsProbe::CCountsProbe() : m_uMessage(RegisterWindowMessageA(kCountsMessage)) {}

bool CCountsProbe::Attach(HWND hwndMain, DWORD dwTimeoutMs)
{
    return m_pBlock && CarryIntoProgram(
                           hwndMain, "kxcounts.dll", kCountsHookProc, kCountsCue,
                           [this] { return m_pBlock->watching != 0; }, dwTimeoutMs);
}

bool CCountsProbe::Take(HWND hwndMain, ProcessCounts& counts, DWORD dwTimeoutMs) const
{
    DWORD_PTR result = 0;
    if (!m_pBlock || !SendMessageTimeoutA(hwndMain, m_uMessage, 0, 0, SMTO_NORMAL, dwTimeoutMs, &result) || result != 1)
        return false;
    counts = m_pBlock->counts;
    return true;
}

}  // namespace e2e
