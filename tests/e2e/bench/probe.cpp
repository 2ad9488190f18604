#include "probe.h"

#include <algorithm>

namespace e2e
{

bool CProbe::Attach(HWND hwndMain, DWORD dwTimeoutMs)
{
    m_hwndMain = hwndMain;
    return m_pBlock && CarryIntoProgram(
                           hwndMain, "kxprobe.dll", kProbeHookProc, kProbeAttachCue,
                           [this] { return m_pBlock->attached != 0; }, dwTimeoutMs);
}

std::vector<LONGLONG> CProbe::PhotoDraws() const
{
    std::vector<LONGLONG> draws;
    if (!m_pBlock)
        return draws;
    const LONG count = InterlockedCompareExchange(&m_pBlock->count, 0, 0);  // entries below it are whole
    draws.assign(m_pBlock->ticks, m_pBlock->ticks + std::min(count, kMaxPhotoDraws));
    return draws;
}

ProcessUsage CProbe::Usage() const
{
    DWORD_PTR result = 0;
    if (!m_pBlock || !m_pBlock->attached ||
        !SendMessageTimeoutA(m_hwndMain, WM_NULL, kProbeUsageCue, 0, SMTO_NORMAL, 10000, &result))
        return {0, 0};
    return m_pBlock->usage;  // written before the message returned
}

}  // namespace e2e
