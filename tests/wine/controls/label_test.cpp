// The transparent label on a parent that paints its own background: texts
// come and go without traces, what lies beneath is the parent's picture
// even before the parent has painted, and the text colours are the ones
// really drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "controls/TransparentStatic.h"
#include "pattern_dialog.h"

namespace
{

constexpr COLORREF kStatusColour = RGB(132, 171, 211);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kScribble = RGB(255, 0, 255);

// Every pixel of a label should be the parent's background at that point or
// the text colour; anything else is a trace, a smear or a wrong snapshot.
struct LabelScan
{
    int nForeign = 0;   // neither background nor text colour
    int nText = 0;      // in the text colour
    int xTextEnd = -1;  // right-most column in the text colour
};

RECT RectInParent(HWND hCtl)
{
    RECT rc;
    ::GetWindowRect(hCtl, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hCtl), reinterpret_cast<LPPOINT>(&rc), 2);
    return rc;
}

LabelScan ScanLabel(HWND hLabel, COLORREF crText)
{
    const RECT rc = RectInParent(hLabel);
    const CPixels pixels(::GetParent(hLabel), rc);
    LabelScan scan;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
        {
            const COLORREF c = pixels.At(x, y);
            if (c == PatternAt(rc.left + x, rc.top + y))
                continue;
            if (c == crText)
            {
                ++scan.nText;
                scan.xTextEnd = std::max(scan.xTextEnd, x);
            }
            else
                ++scan.nForeign;
        }
    return scan;
}

int TextWidth(HWND hLabel, const char* pszText)
{
    CClientDC dc(hLabel);
    CSelectGuard font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(hLabel, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32A(dc, pszText, static_cast<int>(std::strlen(pszText)), &size);
    return size.cx;
}

// Draws over the label's area, as a photo or anything else might.
void Scribble(HWND hWnd)
{
    CClientDC dc(hWnd);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    const CGdiObject brush(::CreateSolidBrush(kScribble));
    ::FillRect(dc, &rc, static_cast<HBRUSH>(brush.GetSafeHandle()));
}

// Records on which thread the label's messages arrive.
class CProbeLabel : public CTransparentStatic
{
public:
    std::atomic<DWORD> m_dwSetTextThread{0};
    int m_nErases = 0;
    int m_nPaints = 0;
    int m_nTextAsked = 0;  // WM_GETTEXT and WM_GETTEXTLENGTH received

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        if (message == WM_SETTEXT)
            m_dwSetTextThread = ::GetCurrentThreadId();
        if (message == WM_ERASEBKGND)
            ++m_nErases;
        if (message == WM_PAINT)
            ++m_nPaints;
        if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH)
            ++m_nTextAsked;
        return CTransparentStatic::OnWndMsg(message, wParam, lParam, lResult);
    }
};

TEST(TransparentStatic, RewritesLeaveOnlyTheBackgroundAndTheCurrentText)
{
    CProbeLabel label;
    CPatternDlg dlg([&](CPatternDlg& d) {
        ASSERT_TRUE(label.SubclassDlgItem(IDC_T_STATUS, &d));
        label.SetTextColor(kStatusColour);
        d.Show();
        SaveShot(d, "label-0-shown");
        const struct
        {
            const char* pszText;
            bool bScribble;
            bool bPaintsAtOnce;
            const char* pszShot;
        } steps[] = {
            {"WWWWWWWWWWWW", false, true, "label-1-long"},
            {"ii", false, true, "label-2-short"},     // nothing of the long text may stay
            {"ii", false, false, "label-3-same"},     // the same text again: the same pixels, no paint
            {"", false, true, "label-4-empty"},       // nothing but the background
            {"   ", false, false, "label-5-blank"},   // blanked before a text: painted with it
            {"WiWiWi", true, true, "label-6-again"},  // a new text wipes what was drawn over the label
        };
        for (const auto& step : steps)
        {
            if (step.bScribble)
                Scribble(label);
            const int nErases = label.m_nErases;
            label.SetText(step.pszText);
            EXPECT_EQ(label.m_nErases > nErases, step.bPaintsAtOnce) << step.pszText;
            Pump(50);  // a deferred paint happens here
            const LabelScan scan = ScanLabel(label, kStatusColour);
            EXPECT_EQ(scan.nForeign, 0) << step.pszText;
            EXPECT_EQ(scan.nText > 0, std::strchr(step.pszText, 'W') || std::strchr(step.pszText, 'i')) << step.pszText;
            EXPECT_LE(scan.xTextEnd, TextWidth(label, step.pszText)) << step.pszText;
            SaveShot(d, step.pszShot);
        }
    });
    EXPECT_EQ(dlg.Run(), IDOK);
}

// Runs a writer's texts on a thread of its own, as the worker writes, while
// the labels' thread handles the sent messages.
void WriteOnAnotherThread(const std::function<void()>& writes)
{
    std::atomic<bool> bDone{false};
    std::thread writer([&] {
        writes();
        bDone = true;
    });
    PumpUntil([&] { return bDone.load(); }, 5000);
    writer.join();
}

// Each poll blanks a status line, then writes its text: when the text is
// the one on screen the label paints nothing, when it differs it paints
// once, and a blank that no text follows is painted on its own. The writes
// come from another thread, as the worker's do, with a pause between the
// blank and the text (the worker writes the other line meanwhile) in which
// the label's thread is free to handle whatever is queued.
TEST(TransparentStatic, BlankThenTextPaintsOnlyWhatChanges)
{
    CProbeLabel label;
    CPatternDlg dlg([&](CPatternDlg& d) {
        ASSERT_TRUE(label.SubclassDlgItem(IDC_T_STATUS, &d));
        label.SetTextColor(kStatusColour);
        d.Show();
        label.SetText("WWWW");
        Pump(50);
        const struct
        {
            const char* pszText;  // after the blank; null: none
            int nErases;
        } steps[] = {{"WWWW", 0}, {"ii", 1}, {"ii", 0}, {nullptr, 1}, {"ii", 1}};
        for (const auto& step : steps)
        {
            const int nErases = label.m_nErases;
            // However long the writer is held up between its two writes, the
            // text comes within the wait; a blank left alone is painted soon.
            label.SetBlankWait(step.pszText ? 10000 : 20);
            WriteOnAnotherThread([&] {
                label.SetText("                     ");
                ::Sleep(10);
                if (step.pszText)
                    label.SetText(step.pszText);
            });
            Pump(150);  // a blank left alone is painted here
            EXPECT_EQ(label.m_nErases - nErases, step.nErases) << (step.pszText ? step.pszText : "(blank)");
            const LabelScan scan = ScanLabel(label, kStatusColour);
            EXPECT_EQ(scan.nForeign, 0);
            EXPECT_EQ(scan.nText > 0, step.pszText != nullptr);
        }
    });
    EXPECT_EQ(dlg.Run(), IDOK);
}

// A poll as the worker writes it: both status lines blanked, then each
// given its text, or not. The two labels share one wait, yet a text that
// follows for one leaves the other's blank to be painted; and no write asks
// the label for its own text (under Wine each such message through the
// subclass costs round trips to the server, on every poll).
TEST(TransparentStatic, APollsBlanksShareOneWaitAndAskNothingOfTheWindow)
{
    CProbeLabel reader, message;
    CPatternDlg dlg([&](CPatternDlg& d) {
        ASSERT_TRUE(reader.SubclassDlgItem(IDC_T_STATUS, &d));
        ASSERT_TRUE(message.SubclassDlgItem(IDC_T_HOLDER, &d));
        reader.SetTextColor(kStatusColour);
        d.Show();
        reader.SetText("WWWW");
        message.SetText("ii");
        Pump(50);
        const struct
        {
            const char* pszReader;  // after the blanks; null: none
            const char* pszMessage;
            int nReaderErases;
            int nMessageErases;
        } polls[] = {{"WWWW", "ii", 0, 0}, {"WWWW", nullptr, 0, 1}, {nullptr, "ii", 1, 1}, {"iiii", "WW", 1, 1}};
        for (const auto& poll : polls)
        {
            const int nReaderErases = reader.m_nErases, nMessageErases = message.m_nErases;
            const int nAsked = reader.m_nTextAsked + message.m_nTextAsked;
            // The first blank's wait is the one the pair shares: long when
            // both texts follow, so a slow writer cannot fail the test; when
            // a blank is left alone, still long beside the writer's pause
            // between two writes on a busy machine, and waited out below.
            const bool bBothFollow = poll.pszReader && poll.pszMessage;
            constexpr int kAloneWaitMs = 1000;
            reader.SetBlankWait(bBothFollow ? 10000 : kAloneWaitMs);
            WriteOnAnotherThread([&] {
                reader.SetText("                     ");
                message.SetText("                     ");
                if (poll.pszReader)
                    reader.SetText(poll.pszReader);
                if (poll.pszMessage)
                    message.SetText(poll.pszMessage);
            });
            EXPECT_EQ(reader.m_nTextAsked + message.m_nTextAsked, nAsked);
            Pump(bBothFollow ? 150 : kAloneWaitMs + 500);  // a blank left alone is painted here
            EXPECT_EQ(reader.m_nErases - nReaderErases, poll.nReaderErases);
            EXPECT_EQ(message.m_nErases - nMessageErases, poll.nMessageErases);
            EXPECT_EQ(ScanLabel(reader, kStatusColour).nText > 0, poll.pszReader != nullptr);
            EXPECT_EQ(ScanLabel(message, kBlack).nText > 0, poll.pszMessage != nullptr);
        }
    });
    EXPECT_EQ(dlg.Run(), IDOK);
}

// The parent paints its picture over every label: a label with text draws
// it again, one without takes the picture as its paint, and a blank still
// waiting for its text is shown by it, so the same text after it is painted.
TEST(TransparentStatic, AParentsPaintLeavesALabelWithoutTextAlone)
{
    CProbeLabel status, holder;
    CPatternDlg dlg([&](CPatternDlg& d) {
        ASSERT_TRUE(status.SubclassDlgItem(IDC_T_STATUS, &d));
        ASSERT_TRUE(holder.SubclassDlgItem(IDC_T_HOLDER, &d));
        status.SetTextColor(kStatusColour);
        d.Show();
        status.SetText("WWWW");
        holder.SetText("");
        Pump(50);
        const auto repaintParent = [&] {
            d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // the parent alone
            Pump(50);
        };
        const int nStatusPaints = status.m_nPaints, nHolderPaints = holder.m_nPaints;
        repaintParent();
        EXPECT_EQ(status.m_nPaints - nStatusPaints, 1);
        EXPECT_EQ(holder.m_nPaints - nHolderPaints, 0);
        EXPECT_GT(ScanLabel(status, kStatusColour).nText, 0);
        const LabelScan empty = ScanLabel(holder, kBlack);
        EXPECT_EQ(empty.nText + empty.nForeign, 0);

        status.SetText("      ");
        repaintParent();
        EXPECT_EQ(ScanLabel(status, kStatusColour).nText, 0);
        status.SetText("WWWW");
        Pump(50);
        EXPECT_GT(ScanLabel(status, kStatusColour).nText, 0);
    });
    EXPECT_EQ(dlg.Run(), IDOK);
}

TEST(TransparentStatic, StatusColourIsDrawnAndTheParentsBlackWinsForHolderFields)
{
    CTransparentStatic status, holder;
    CPatternDlg dlg([&](CPatternDlg& d) {
        status.SubclassDlgItem(IDC_T_STATUS, &d);
        holder.SubclassDlgItem(IDC_T_HOLDER, &d);
        // As the main window does: both coloured while it is still hidden.
        status.SetTextColor(kStatusColour);
        holder.SetTextColor(kStatusColour);
        d.Show();
        const struct
        {
            CTransparentStatic* pLabel;
            COLORREF crDrawn;
        } cases[] = {{&status, kStatusColour}, {&holder, kBlack}};
        for (const auto& c : cases)
        {
            c.pLabel->SetText("WWWW");
            const LabelScan scan = ScanLabel(*c.pLabel, c.crDrawn);
            EXPECT_GT(scan.nText, 0) << c.pLabel->GetDlgCtrlID();
            EXPECT_EQ(scan.nForeign, 0) << c.pLabel->GetDlgCtrlID();
        }
        // A new colour on a visible label shows at once.
        constexpr COLORREF kRed = RGB(230, 20, 20);
        status.SetTextColor(kRed);
        const LabelScan scan = ScanLabel(status, kRed);
        EXPECT_GT(scan.nText, 0);
        EXPECT_EQ(scan.nForeign, 0);
    });
    dlg.Run();
}

TEST(TransparentStatic, TextFromAnotherThreadIsHandledOnTheUiThread)
{
    CProbeLabel label;
    CPatternDlg dlg([&](CPatternDlg& d) {
        label.SubclassDlgItem(IDC_T_STATUS, &d);
        label.SetTextColor(kStatusColour);
        d.Show();
        std::atomic<bool> bDone{false};
        std::thread worker([&] {
            label.SetText("WWWW");
            bDone = true;
        });
        // The worker waits in its send until this thread handles messages.
        EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }));
        worker.join();
        EXPECT_EQ(label.m_dwSetTextThread.load(), ::GetCurrentThreadId());
        char text[16] = {};
        ::GetWindowTextA(label, text, sizeof text);
        EXPECT_STREQ(text, "WWWW");
        const LabelScan scan = ScanLabel(label, kStatusColour);
        EXPECT_GT(scan.nText, 0);
        EXPECT_EQ(scan.nForeign, 0);
    });
    dlg.Run();
}

// A sent text is handled before pending paints: while the window is being
// shown, the label erases before its parent has painted: what it puts
// beneath its text is still the parent's picture. A worker that sends one
// text, or keeps sending.
TEST(TransparentStatic, TextsSentWhileTheWindowIsShownLeaveTheParentsBackground)
{
    for (const int nSends : {1, 40})
    {
        CProbeLabel label;
        CPatternDlg dlg([&](CPatternDlg& d) {
            label.SubclassDlgItem(IDC_T_STATUS, &d);
            label.SetTextColor(kStatusColour);
            std::atomic<int> nSent{0};
            std::atomic<bool> bFinished{false};
            HANDLE hSending = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
            std::thread worker([&] {
                ::SetEvent(hSending);
                while (nSent < nSends)
                    label.SetText(++nSent % 2 ? "WWWWWWWW" : "ii");
                bFinished = true;
            });
            ::WaitForSingleObject(hSending, INFINITE);
            ::Sleep(50);  // the worker now waits in its first send
            ::ShowWindow(d, SW_SHOW);
            EXPECT_TRUE(PumpUntil([&] { return d.m_nPaints > 0 && bFinished; })) << nSends;
            worker.join();
            ::CloseHandle(hSending);
            Pump(50);
            LabelScan scan = ScanLabel(label, kStatusColour);
            EXPECT_EQ(scan.nForeign, 0) << nSends;
            EXPECT_GT(scan.nText, 0) << nSends;
            SaveShot(d, nSends == 1 ? "race-1-one-text" : "race-3-last-text");
            label.SetText("");
            scan = ScanLabel(label, kStatusColour);
            EXPECT_EQ(scan.nForeign, 0) << nSends;
            EXPECT_EQ(scan.nText, 0) << nSends;
            SaveShot(d, nSends == 1 ? "race-2-one-empty" : "race-4-many-empty");
        });
        dlg.Run();
    }
}

// The main window erases its photo area from inside its own paint, after
// its background and before it draws the photo over it.
TEST(TransparentStatic, EraseInsideTheParentsFirstPaintDrawsTheBackgroundNotWhatFollows)
{
    CTransparentStatic photo;
    CPatternDlg dlg([&](CPatternDlg& d) {
        photo.SubclassDlgItem(IDC_T_PHOTO, &d);
        d.m_onPaint = [&](CPatternDlg&) {
            photo.InvalidateRect(nullptr, TRUE);
            photo.UpdateWindow();
            Scribble(photo);
        };
        d.Show();
        EXPECT_GT(ScanLabel(photo, kBlack).nForeign, 0);  // the "photo" is on screen
        d.m_onPaint = nullptr;
        photo.InvalidateRect(nullptr, TRUE);
        photo.UpdateWindow();
        const LabelScan scan = ScanLabel(photo, kBlack);
        EXPECT_EQ(scan.nForeign, 0);
        EXPECT_EQ(scan.nText, 0);
    });
    dlg.Run();
}

// The label's own font is the static's font (WM_SETFONT): its colour
// request, made while the static paints, leaves the context's font alone.
TEST(TransparentStatic, OwnFontIsTheStaticsFontAndTheColourRequestLeavesTheContextAlone)
{
    CProbeLabel label;
    CPatternDlg dlg([&](CPatternDlg& d) {
        label.SubclassDlgItem(IDC_T_STATUS, &d);
        label.SetText("WWWW");
        d.Show();
        const int nErases = label.m_nErases;
        label.SetTextFont(30, "Arial");
        EXPECT_GT(label.m_nErases, nErases);  // redrawn at once

        LOGFONTA lf{};
        ::GetObjectA(reinterpret_cast<HGDIOBJ>(label.SendMessage(WM_GETFONT)), sizeof lf, &lf);
        CClientDC dcScreen(nullptr);
        EXPECT_EQ(lf.lfHeight, -::MulDiv(7 * 30, ::GetDeviceCaps(dcScreen, LOGPIXELSY), 720));
        EXPECT_STREQ(lf.lfFaceName, "Arial");

        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        const HGDIOBJ hFontBefore = ::GetCurrentObject(dc, OBJ_FONT);
        d.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                      reinterpret_cast<LPARAM>(label.m_hWnd));
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), hFontBefore);
    });
    dlg.Run();
}

// Only the font is kept for the window to come.
TEST(TransparentStatic, WithoutAWindowSettersDoNothingAndChain)
{
    CTransparentStatic label;
    EXPECT_EQ(&label.SetText("a").SetTextColor(kBlack).SetTextFont(30, "Arial").SetText("b"), &label);
    CPatternDlg dlg([&](CPatternDlg& d) {
        label.SubclassDlgItem(IDC_T_STATUS, &d);
        LOGFONTA lf{};
        ::GetObjectA(reinterpret_cast<HGDIOBJ>(label.SendMessage(WM_GETFONT)), sizeof lf, &lf);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    });
    dlg.Run();
    // The window went with the dialog.
    EXPECT_EQ(label.m_hWnd, nullptr);
    EXPECT_EQ(&label.SetText("late"), &label);
}

}  // namespace
