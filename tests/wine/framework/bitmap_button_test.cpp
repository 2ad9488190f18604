// The bitmap button loads an image named in several slots once.
#include <gtest/gtest.h>

#include <set>

#include "framework/afxwin.h"
#include "test_ids.h"

// The framework calls this through this program's import slot; a test can
// put a counter in front of it.
#ifdef _WIN64
extern "C" HBITMAP(WINAPI* g_pImpLoadBitmapA)(HINSTANCE, LPCSTR) __asm__("__imp_LoadBitmapA");
#else
extern "C" HBITMAP(WINAPI* g_pImpLoadBitmapA)(HINSTANCE, LPCSTR) __asm__("__imp__LoadBitmapA@8");
#endif

namespace
{

// Puts pfn in an import slot while it lives; Original() is what was there.
template <class F>
class CImportSwap
{
public:
    CImportSwap(F& slot, F pfn) : m_slot(slot), m_pfnOriginal(Set(slot, pfn)) {}
    ~CImportSwap() { Set(m_slot, m_pfnOriginal); }
    CImportSwap(const CImportSwap&) = delete;
    CImportSwap& operator=(const CImportSwap&) = delete;
    F Original() const { return m_pfnOriginal; }

private:
    static F Set(F& slot, F pfn)
    {
        DWORD dwOld;
        ::VirtualProtect(&slot, sizeof pfn, PAGE_READWRITE, &dwOld);
        const F pfnPrev = slot;
        slot = pfn;
        ::VirtualProtect(&slot, sizeof pfn, dwOld, &dwOld);
        return pfnPrev;
    }
    F& m_slot;
    F m_pfnOriginal;
};

using PFNLOADBITMAPA = HBITMAP(WINAPI*)(HINSTANCE, LPCSTR);

int g_nLoads = 0;
PFNLOADBITMAPA g_pfnLoadBitmap = nullptr;

HBITMAP WINAPI CountingLoadBitmap(HINSTANCE hInstance, LPCSTR pszName)
{
    ++g_nLoads;
    return g_pfnLoadBitmap(hInstance, pszName);
}

LONG LiveObjects()
{
    LONG nObjects = 0, nDCs = 0;
    AfxGetLiveGdiCounts(&nObjects, &nDCs);
    return nObjects;
}

class CProbeButton : public CBitmapButton
{
public:
    HGDIOBJ Slot(int i) const
    {
        const CBitmap* slots[] = {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled};
        return slots[i]->GetSafeHandle();
    }
};

TEST(BitmapButton, AnIdNamedInSeveralSlotsIsLoadedOnceAndDeletedOnce)
{
    constexpr UINT A = IDB_T_SAVE, B = IDB_T_SAVE_HOVER, C = IDB_T_PRINT, kMissing = 4242;
    const struct
    {
        UINT ids[4];
        BOOL bAllLoaded;
        int nLoads;
        int owners[4];  // the slot whose image each slot shows; -1: empty
    } cases[] = {
        {{A, A, B, A}, TRUE, 2, {0, 0, 2, 0}},                   // as the main window loads its buttons
        {{A, 0, 0, 0}, TRUE, 1, {0, -1, -1, -1}},                // the normal image alone
        {{A, B, B, A}, TRUE, 2, {0, 1, 1, 0}},                   // a repeat of another slot than the normal one
        {{A, B, C, 0}, TRUE, 3, {0, 1, 2, -1}},                  // no repeat
        {{A, kMissing, kMissing, A}, FALSE, 2, {0, -1, -1, 0}},  // a missing image is looked for once
    };
    CImportSwap<PFNLOADBITMAPA> swap(g_pImpLoadBitmapA, &CountingLoadBitmap);
    g_pfnLoadBitmap = swap.Original();
    int nCase = 0;
    for (const auto& c : cases)
    {
        ++nCase;
        const LONG nBefore = LiveObjects();
        std::set<HGDIOBJ> loaded;
        {
            CProbeButton button;
            for (int nRound = 1; nRound <= 2; ++nRound)  // loading again lets go of the first images
            {
                g_nLoads = 0;
                EXPECT_EQ(button.LoadBitmaps(c.ids[0], c.ids[1], c.ids[2], c.ids[3]), c.bAllLoaded) << "case " << nCase;
                EXPECT_EQ(g_nLoads, c.nLoads) << "case " << nCase;
                std::set<HGDIOBJ> distinct;
                for (int i = 0; i < 4; ++i)
                {
                    const HGDIOBJ hExpected = c.owners[i] < 0 ? nullptr : button.Slot(c.owners[i]);
                    EXPECT_EQ(button.Slot(i), hExpected) << "case " << nCase << " slot " << i;
                    if (button.Slot(i))
                        distinct.insert(button.Slot(i));
                }
                EXPECT_EQ(LiveObjects() - nBefore, static_cast<LONG>(distinct.size())) << "case " << nCase;
                loaded.insert(distinct.begin(), distinct.end());
            }
        }
        EXPECT_EQ(LiveObjects(), nBefore) << "case " << nCase;
        for (HGDIOBJ hImage : loaded)
            EXPECT_EQ(::GetObjectType(hImage), 0u) << "case " << nCase;
    }
}

}  // namespace
