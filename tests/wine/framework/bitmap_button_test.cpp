// The bitmap button loads an image named in several slots once, and a
// button that stretches its images draws from copies kept at its size,
// showing what a halftone stretch made for every draw would show.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "framework/afxwin.h"
#include "test_ids.h"

// The framework calls these through this program's import slots; a test
// can put a counter in front of them.
#ifdef _WIN64
extern "C" HBITMAP(WINAPI* g_pImpLoadBitmapA)(HINSTANCE, LPCSTR) __asm__("__imp_LoadBitmapA");
extern "C" BOOL(WINAPI* g_pImpStretchBlt)(HDC, int, int, int, int, HDC, int, int, int, int,
                                          DWORD) __asm__("__imp_StretchBlt");
#else
extern "C" HBITMAP(WINAPI* g_pImpLoadBitmapA)(HINSTANCE, LPCSTR) __asm__("__imp__LoadBitmapA@8");
extern "C" BOOL(WINAPI* g_pImpStretchBlt)(HDC, int, int, int, int, HDC, int, int, int, int,
                                          DWORD) __asm__("__imp__StretchBlt@44");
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
using PFNSTRETCHBLT = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD);

int g_nLoads = 0;
PFNLOADBITMAPA g_pfnLoadBitmap = nullptr;
int g_nStretches = 0;
PFNSTRETCHBLT g_pfnStretchBlt = nullptr;

HBITMAP WINAPI CountingLoadBitmap(HINSTANCE hInstance, LPCSTR pszName)
{
    ++g_nLoads;
    return g_pfnLoadBitmap(hInstance, pszName);
}

BOOL WINAPI CountingStretchBlt(HDC hDst, int x, int y, int cx, int cy, HDC hSrc, int xSrc, int ySrc, int cxSrc,
                               int cySrc, DWORD dwRop)
{
    ++g_nStretches;
    return g_pfnStretchBlt(hDst, x, y, cx, cy, hSrc, xSrc, ySrc, cxSrc, cySrc, dwRop);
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

class CStretchingButton : public CBitmapButton
{
protected:
    BOOL StretchesImage() const override { return TRUE; }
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

constexpr COLORREF kUntouched = RGB(1, 2, 3);
constexpr int kTargetCx = 120, kTargetCy = 90;

// A target of the screen's format, first all kUntouched, after draw(dc).
std::vector<COLORREF> Picture(const std::function<void(HDC)>& draw)
{
    CClientDC screen(nullptr);
    CDC dc;
    CBitmap target;
    EXPECT_TRUE(dc.CreateCompatibleDC(screen) && target.CreateCompatibleBitmap(screen, kTargetCx, kTargetCy));
    CSelectGuard select(dc, target.GetSafeHandle());
    const CGdiObject brush(::CreateSolidBrush(kUntouched));
    const RECT rcAll{0, 0, kTargetCx, kTargetCy};
    ::FillRect(dc, &rcAll, static_cast<HBRUSH>(brush.GetSafeHandle()));
    draw(dc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kTargetCy; ++y)
        for (int x = 0; x < kTargetCx; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    return pixels;
}

// What the button drew before it kept copies: the image stretched with
// halftone straight onto the target, for every draw.
std::vector<COLORREF> StretchedFromScratch(UINT nID, const RECT& rc)
{
    CBitmap image;
    EXPECT_TRUE(image.LoadBitmap(nID));
    BITMAP bm{};
    image.GetBitmap(&bm);
    return Picture([&](HDC hDC) {
        CDC memDC;
        ASSERT_TRUE(memDC.CreateCompatibleDC(hDC));
        CSelectGuard select(memDC, image.GetSafeHandle());
        CDC dc(hDC);
        const int nOldMode = dc.SetStretchBltMode(HALFTONE);
        dc.StretchBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, memDC, 0, 0, bm.bmWidth, bm.bmHeight,
                      SRCCOPY);
        dc.SetStretchBltMode(nOldMode);
    });
}

// The images are 178 x 178: each size shrinks them by an uneven factor,
// and the button sits off the target's corner.
TEST(BitmapButton, KeptStretchedCopiesDrawWhatAStretchForEachDrawWould)
{
    constexpr RECT kSmall{7, 5, 68, 52}, kLarge{3, 4, 113, 87}, kSmallElsewhere{40, 30, 101, 77};
    const struct
    {
        UINT nState;
        RECT rc;
        UINT nShown;
        int nStretches;  // made for this draw
        LONG nKept;      // stretched copies held after it
    } draws[] = {
        {0, kSmall, IDB_T_SAVE, 1, 1},
        {0, kSmall, IDB_T_SAVE, 0, 1},
        {ODS_SELECTED, kSmall, IDB_T_SAVE, 0, 1},  // shares the normal image, and its copy
        {ODS_FOCUS, kSmall, IDB_T_SAVE_HOVER, 1, 2},
        {ODS_FOCUS, kSmallElsewhere, IDB_T_SAVE_HOVER, 0, 2},
        {0, kSmallElsewhere, IDB_T_SAVE, 0, 2},
        {0, kLarge, IDB_T_SAVE, 1, 1},  // a new size: the old copies go
        {ODS_FOCUS, kLarge, IDB_T_SAVE_HOVER, 1, 2},
        {0, kSmall, IDB_T_SAVE, 1, 1},
    };
    const LONG nBefore = LiveObjects();
    {
        CStretchingButton button;
        ASSERT_TRUE(button.LoadBitmaps(IDB_T_SAVE, IDB_T_SAVE, IDB_T_SAVE_HOVER, IDB_T_SAVE));
        const LONG nLoaded = LiveObjects();
        int nDraw = 0;
        for (const auto& d : draws)
        {
            ++nDraw;
            const std::vector<COLORREF> expected = StretchedFromScratch(d.nShown, d.rc);
            g_nStretches = 0;
            std::vector<COLORREF> drawn;
            {
                CImportSwap<PFNSTRETCHBLT> swap(g_pImpStretchBlt, &CountingStretchBlt);
                g_pfnStretchBlt = swap.Original();
                drawn = Picture([&](HDC hDC) {
                    DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, d.nState, nullptr, hDC, d.rc, 0};
                    button.DrawItem(&dis);
                });
            }
            EXPECT_EQ(g_nStretches, d.nStretches) << "draw " << nDraw;
            EXPECT_EQ(LiveObjects() - nLoaded, d.nKept) << "draw " << nDraw;
            int nDiffering = 0;
            for (size_t i = 0; i < drawn.size(); ++i)
                nDiffering += drawn[i] != expected[i];
            EXPECT_EQ(nDiffering, 0) << "draw " << nDraw;
        }
    }
    EXPECT_EQ(LiveObjects(), nBefore);
}

}  // namespace
