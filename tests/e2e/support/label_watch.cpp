#include "label_watch.h"

namespace e2e
{

bool CLabelWatch::Attach(HWND hwndMain, DWORD dwTimeoutMs)
{
    return m_pBlock && CarryIntoProgram(
                           hwndMain, "kxlabelwatch.dll", kLabelWatchHookProc, kLabelWatchCue,
                           [this] { return m_pBlock->labels > 0; }, dwTimeoutMs);
}

std::vector<LabelWrite> CLabelWatch::Writes() const
{
    std::vector<LabelWrite> writes;
    if (!m_pBlock)
        return writes;
    const LONG count = InterlockedCompareExchange(&m_pBlock->count, 0, 0);  // entries below it are whole
    for (LONG i = 0; i < count && i < kMaxLabelWrites; ++i)
    {
        const LabelWriteEntry& e = m_pBlock->entries[i];
        writes.push_back({e.ticks, static_cast<int>(e.id), std::string(e.text, strnlen(e.text, sizeof e.text))});
    }
    return writes;
}

}  // namespace e2e
