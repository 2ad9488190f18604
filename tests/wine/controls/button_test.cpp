// The hover button on a real window: its face follows the pointer and the
// mouse button, it asks for one leave notification per entry, and any image
// size fills its whole rectangle.
#include <gtest/gtest.h>

#include <functional>

#include "controls/ZevBitmapButton.h"
#include "pattern_dialog.h"

// The controls call TrackMouseEvent through this program's import slot; a
// test can put a counter in front of it.
#ifdef _WIN64
extern "C" BOOL(WINAPI* g_pImpTrackMouseEvent)(LPTRACKMOUSEEVENT) __asm__("__imp_TrackMouseEvent");
#else
// A 32-bit stdcall name carries a leading underscore and the byte count of its arguments, here 4
// for one pointer, so the slot's symbol is spelled differently from the 64-bit one.
extern "C" BOOL(WINAPI* g_pImpTrackMouseEvent)(LPTRACKMOUSEEVENT) __asm__("__imp__TrackMouseEvent@4");
#endif

namespace
{

using PFNTRACKMOUSEEVENT = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);

constexpr COLORREF kNormal = RGB(0, 160, 0);
constexpr COLORREF kHover = RGB(0, 0, 200);
constexpr POINT kAway{kRcDialog.left + 400, kRcDialog.top + 230};  // on the dialog, off every control

// Global because the replacement is a bare function pointer and has nowhere to carry a context of
// its own.
int g_nLeaveRequests = 0;
PFNTRACKMOUSEEVENT g_pfnTrackMouseEvent = nullptr;

BOOL WINAPI CountingTrackMouseEvent(LPTRACKMOUSEEVENT pTme)
{
    // A query or a cancel can carry TME_LEAVE too, but neither asks for a notification, so they
    // are passed on uncounted.
    if ((pTme->dwFlags & TME_LEAVE) && !(pTme->dwFlags & (TME_QUERY | TME_CANCEL)))
        ++g_nLeaveRequests;
    return g_pfnTrackMouseEvent(pTme);
}

// Counts the leave requests made while it lives.
class CLeaveRequestCounter
{
public:
    // Only one counter may live at a time: a second would save CountingTrackMouseEvent as the
    // function to forward to, and the next call would recurse without end.
    CLeaveRequestCounter()
    {
        g_nLeaveRequests = 0;
        g_pfnTrackMouseEvent = Swap(&CountingTrackMouseEvent);
    }
    ~CLeaveRequestCounter() { Swap(g_pfnTrackMouseEvent); }

private:
    // Puts pfn into the import slot and returns what was there, so the same function serves to
    // install the counter and to restore the original. The slot can lie in a read-only page, hence
    // the change of protection around the write.
    static PFNTRACKMOUSEEVENT Swap(PFNTRACKMOUSEEVENT pfn)
    {
        // Also receives the output of the second VirtualProtect, which fails when it is given no
        // place for the old protection.
        DWORD dwOld;
        ::VirtualProtect(&g_pImpTrackMouseEvent, sizeof pfn, PAGE_READWRITE, &dwOld);
        const PFNTRACKMOUSEEVENT pfnPrev = g_pImpTrackMouseEvent;
        g_pImpTrackMouseEvent = pfn;
        ::VirtualProtect(&g_pImpTrackMouseEvent, sizeof pfn, dwOld, &dwOld);
        return pfnPrev;
    }
};

// An image to be made at run time: cx x cy pixels of colour(x, y); none
// when cx is 0.
struct CImageSpec
{
    int cx = 0;
    int cy = 0;
    std::function<COLORREF(int, int)> colour;
};

class CTestButton : public CZevBitmapButton
{
public:
    // Into the slots LoadBitmaps fills: normal, selected, focus (hover),
    // disabled. A spec of no image leaves its slot empty.
    void SetImages(const CImageSpec& normal, const CImageSpec& selected, const CImageSpec& focus,
                   const CImageSpec& disabled)
    {
        const struct
        {
            CBitmap* pSlot;
            const CImageSpec* pSpec;
        } slots[] = {
            {&m_bitmap, &normal}, {&m_bitmapSel, &selected}, {&m_bitmapFocus, &focus}, {&m_bitmapDisabled, &disabled}};
        DiscardStretchedImages();  // a new image may come back under an old one's handle
        for (const auto& s : slots)
        {
            // Emptied even when the spec has no image, so a repeated SetImages leaves nothing of
            // the earlier set in that slot.
            s.pSlot->DeleteObject();
            if (s.pSpec->cx)
            {
                // A failure returns from SetImages alone: the slots further down the table keep
                // what they held, and the calling test goes on.
                ASSERT_TRUE(MakeImage(*s.pSlot, s.pSpec->cx, s.pSpec->cy, s.pSpec->colour));
            }
        }
    }
    // As the main window loads them: the normal image in every slot but the focus one.
    void SetNormalAndHover() { SetImages(Solid(kNormal), Solid(kNormal), Solid(kHover), Solid(kNormal)); }
    static CImageSpec Solid(COLORREF cr)
    {
        // With one colour throughout, the image looks the same at any stretch. The colour is
        // captured by value because the function outlives this call.
        return {8, 8, [cr](int, int) { return cr; }};
    }
    // Sets the state directly, so a test can draw the hover face without a window or a pointer.
    void SetHover(BOOL bHover) { m_bHover = bHover; }
    BOOL IsHover() const { return m_bHover; }

    int m_nDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_nDrawn;
        CZevBitmapButton::DrawItem(lpDIS);
    }
};

// The button's face as the screen shows it (read through its parent).
CPixels Face(HWND hButton)
{
    // Window rectangles are in screen coordinates; both corners are mapped as two points into the
    // parent's client area, which is where the pixels are read.
    RECT rc;
    ::GetWindowRect(hButton, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hButton), reinterpret_cast<LPPOINT>(&rc), 2);
    return CPixels(::GetParent(hButton), rc);
}

// Zero means the whole face has the colour, edges included, so a leftover frame or an unpainted
// strip counts as wrong.
int PixelsNotOf(HWND hButton, COLORREF cr)
{
    const CPixels face = Face(hButton);
    int n = 0;
    for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x)
            n += face.At(x, y) != cr;
    return n;
}

// In screen coordinates, as SetCursorPos expects them.
POINT CentreOf(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void MovePointer(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    // The button learns of the move only through messages, so they must be handled before a caller
    // looks at its state or its face.
    Pump(30);
}

// The event happens wherever the pointer is, so move it first. Each press needs its release, or
// the button stays down in the system's input state for whatever runs next.
void PressMouseButton(DWORD dwFlags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    ::SendInput(1, &input, sizeof input);
    Pump(50);
}

TEST(ZevBitmapButton, HoverImageWhileThePointerIsOverItAndOneLeaveRequestPerEntry)
{
    CTestButton button;
    // Declared before the dialog and so destroyed after it: the slot is counted through for the
    // dialog's whole life.
    CLeaveRequestCounter counter;
    CPatternDlg dlg([&](CPatternDlg& d) {
        button.SetNormalAndHover();
        ASSERT_TRUE(button.SubclassDlgItem(IDC_T_HOVER, &d));
        // Moved off before the dialog appears, so that the first face checked is the normal one.
        MovePointer(kAway);
        d.Show();
        EXPECT_EQ(PixelsNotOf(button, kNormal), 0);
        const POINT ptCentre = CentreOf(button);
        for (int nEntry = 1; nEntry <= 2; ++nEntry)
        {
            MovePointer(ptCentre);
            ASSERT_TRUE(PumpUntil([&] { return button.IsHover() == TRUE; })) << nEntry;
            // The flag alone does not show that the new face has been painted; a pending paint
            // gets its chance before the pixels are read.
            Pump(20);
            EXPECT_EQ(PixelsNotOf(button, kHover), 0) << nEntry;
            SaveShot(d, nEntry == 1 ? "button-1-hover" : "button-3-hover");
            const int nDrawn = button.m_nDrawn;
            // The last move ends 12 right of the centre and 8 above it, still well inside the 64 x
            // 64 button.
            for (int i = 1; i <= 4; ++i)
                MovePointer({ptCentre.x + 3 * i, ptCentre.y - 2 * i});
            EXPECT_EQ(button.m_nDrawn, nDrawn) << "moves inside redraw nothing";
            // The entry and four further moves add one request between them. A delivered leave
            // notification ends the tracking, so the second entry has to ask again and the total
            // becomes 2.
            EXPECT_EQ(g_nLeaveRequests, nEntry);

            MovePointer(kAway);
            ASSERT_TRUE(PumpUntil([&] { return button.IsHover() == FALSE; })) << nEntry;
            Pump(20);
            EXPECT_EQ(PixelsNotOf(button, kNormal), 0) << nEntry;
            SaveShot(d, nEntry == 1 ? "button-2-left" : "button-4-left");
        }
        EXPECT_EQ(g_nLeaveRequests, 2);
    });
    dlg.Run();
}

TEST(ZevBitmapButton, PressedButtonShowsTheNormalImage)
{
    CTestButton button;
    CPatternDlg dlg([&](CPatternDlg& d) {
        button.SetNormalAndHover();
        button.SubclassDlgItem(IDC_T_HOVER, &d);
        MovePointer(kAway);
        d.Show();
        MovePointer(CentreOf(button));
        ASSERT_TRUE(PumpUntil([&] { return button.IsHover() == TRUE; }));
        PressMouseButton(MOUSEEVENTF_LEFTDOWN);
        // Confirms that the press reached the button; without it, a normal face could just mean
        // that the hover was lost.
        EXPECT_TRUE(button.SendMessage(BM_GETSTATE) & BST_PUSHED);
        EXPECT_EQ(PixelsNotOf(button, kNormal), 0);
        PressMouseButton(MOUSEEVENTF_LEFTUP);
        // The pointer has not moved, so releasing the button brings the hover face back.
        EXPECT_EQ(PixelsNotOf(button, kHover), 0);
        MovePointer(kAway);
        PumpUntil([&] { return button.IsHover() == FALSE; });
    });
    dlg.Run();
}

TEST(ZevBitmapButton, ImageChoicePressedThenDisabledThenHoverThenNormal)
{
    constexpr COLORREF kSel = RGB(160, 0, 0), kFocus = RGB(0, 0, 160), kDisabled = RGB(90, 90, 90);
    // Belongs to no image, so finding it afterwards proves that nothing was drawn.
    constexpr COLORREF kUntouched = RGB(1, 2, 3);
    // One bit per image slot: N | F is 5, which fills the normal and focus slots and leaves the
    // other two empty.
    enum
    {
        N = 1,
        S = 2,
        F = 4,
        D = 8,
        ALL = 15
    };
    const struct
    {
        UINT nState;
        BOOL bHover;
        int nSlots;
        COLORREF crShown;
    } cases[] = {
        {0, FALSE, ALL, kNormal},
        {0, TRUE, ALL, kFocus},
        {ODS_FOCUS, FALSE, ALL, kNormal},  // the focus state is not looked at
        {ODS_SELECTED, TRUE, ALL, kSel},
        {ODS_SELECTED | ODS_DISABLED, TRUE, ALL, kSel},
        {ODS_DISABLED, TRUE, ALL, kDisabled},
        {ODS_SELECTED | ODS_DISABLED, TRUE, N | F, kFocus},  // empty slots fall through
        {ODS_DISABLED, FALSE, N, kNormal},
        {0, TRUE, N, kNormal},
        {0, FALSE, S | F | D, kUntouched},  // the chosen slot is empty: nothing drawn
    };
    for (const auto& c : cases)
    {
        // A new button for each case, so no image carries over. It has no window: DrawItem gets by
        // on the structure passed to it.
        CTestButton button;
        const auto slot = [&](int nSlot, COLORREF cr) {
            return c.nSlots & nSlot ? CTestButton::Solid(cr) : CImageSpec{};
        };
        button.SetImages(slot(N, kNormal), slot(S, kSel), slot(F, kFocus), slot(D, kDisabled));
        button.SetHover(c.bHover);

        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap target;
        ASSERT_TRUE(MakeImage(target, 16, 16, [&](int, int) { return kUntouched; }));
        // Declared after the context and the bitmap, so it is destroyed before either; GDI does
        // not delete a bitmap that is still selected into a context.
        CSelectGuard select(dc, target.GetSafeHandle());
        DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.nState, nullptr, dc, {0, 0, 16, 16}, 0};
        button.DrawItem(&dis);
        // An 8 x 8 image drawn unstretched at the origin would cover only 0 to 7, so the pixel at
        // (8, 8) also shows that the image was stretched over the 16 x 16 rectangle.
        EXPECT_EQ(::GetPixel(dc, 8, 8), c.crShown)
            << "state " << c.nState << " hover " << c.bHover << " slots " << c.nSlots;
    }
}

// The context is the system's, lent for the call: it goes back as it came.
TEST(ZevBitmapButton, DrawingLeavesTheLentContextAsItWas)
{
    CTestButton button;
    button.SetImages(CTestButton::Solid(kNormal), {}, {}, {});
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap target;
    ASSERT_TRUE(MakeImage(target, 16, 16, [](int, int) { return RGB(1, 2, 3); }));
    CSelectGuard select(dc, target.GetSafeHandle());
    // Neither this mode nor the origin (3, 5) is a new context's default, so resetting to defaults
    // instead of restoring would be noticed.
    dc.SetStretchBltMode(COLORONCOLOR);
    ::SetBrushOrgEx(dc, 3, 5, nullptr);
    DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, 0, nullptr, dc, {0, 0, 16, 16}, 0};
    button.DrawItem(&dis);
    // Shows that drawing took place; otherwise the checks below would pass for a button that did
    // nothing.
    EXPECT_EQ(::GetPixel(dc, 8, 8), kNormal);
    EXPECT_EQ(::GetStretchBltMode(dc), COLORONCOLOR);
    POINT ptOrg{};
    ::GetBrushOrgEx(dc, &ptOrg);
    EXPECT_EQ(ptOrg.x, 3);
    EXPECT_EQ(ptOrg.y, 5);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), target.GetSafeHandle());
}

TEST(ZevBitmapButton, BecomesOwnerDrawnWhateverButtonTypeItWas)
{
    // Differs from the control ids in controls_ids.h, so the lookup by id finds the button made
    // here. Each pass destroys its window, which frees the id for the next.
    constexpr int kId = 1100;
    CPatternDlg dlg([&](CPatternDlg& d) {
        for (const DWORD dwType : {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_RADIOBUTTON, BS_AUTOCHECKBOX, BS_OWNERDRAW})
        {
            const HWND hButton =
                ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_TABSTOP | dwType, 0, 0, 20, 20, d,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
            CTestButton button;
            ASSERT_TRUE(button.SubclassDlgItem(kId, &d)) << dwType;
            const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(hButton, GWL_STYLE));
            // The type is a number in the low bits, not a set of flags, so it has to be replaced
            // as a whole: BS_AUTOCHECKBOX, 3, must become BS_OWNERDRAW, 11. Merely setting bits
            // would turn other types, such as BS_RADIOBUTTON, 4, into 15.
            EXPECT_EQ(dwStyle & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW)) << dwType;
            // The bits outside the type must survive the change, the tab stop among them.
            EXPECT_EQ(dwStyle & ~BS_TYPEMASK, static_cast<DWORD>(WS_CHILD | WS_TABSTOP)) << dwType;
            ::DestroyWindow(hButton);
        }
    });
    dlg.Run();
}

TEST(ZevBitmapButton, AnyImageSizeIsStretchedOverTheWholeButton)
{
    constexpr COLORREF kLeft = RGB(200, 0, 0), kRight = RGB(0, 0, 200);
    CTestButton hover, plain;
    CPatternDlg dlg([&](CPatternDlg& d) {
        // Smaller than its 48 x 48 button, on a template button that is not owner-drawn.
        const auto halves = [&](int cx, int cy) {
            // For a width of 4, columns 0 and 1 are left and 2 and 3 are right. The captures are
            // copies, since the image is made after halves has returned.
            return CImageSpec{cx, cy, [=](int x, int) { return x < cx / 2 ? kLeft : kRight; }};
        };
        plain.SetImages(halves(4, 2), {}, {}, {});
        hover.SetImages(halves(100, 90), {}, {}, {});  // larger than its 64 x 64
        ASSERT_TRUE(plain.SubclassDlgItem(IDC_T_PLAIN, &d));
        ASSERT_TRUE(hover.SubclassDlgItem(IDC_T_HOVER, &d));
        EXPECT_EQ(::GetWindowLongPtrA(plain, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
        MovePointer(kAway);
        d.Show();
        for (CTestButton* pButton : {&plain, &hover})
        {
            // On the 48-pixel button the columns read are 0, 12, 36 and 47. The outer two show
            // that the image reaches both edges; the middle is avoided, as stretching may blend
            // the two colours there.
            const CPixels face = Face(*pButton);
            int nWrong = 0;
            for (int y = 0; y < face.Height(); ++y)
            {
                nWrong += face.At(0, y) != kLeft;
                nWrong += face.At(face.Width() / 4, y) != kLeft;
                nWrong += face.At(face.Width() * 3 / 4, y) != kRight;
                nWrong += face.At(face.Width() - 1, y) != kRight;
            }
            EXPECT_EQ(nWrong, 0) << pButton->GetDlgCtrlID();
        }
        SaveShot(d, "button-5-stretched");
    });
    dlg.Run();
}

}  // namespace
