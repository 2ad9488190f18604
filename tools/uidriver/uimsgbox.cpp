#include "uimsgbox.h"

#include "uicapture.h"
#include "uicontrols.h"
#include "uiinput.h"
#include "uiwindows.h"

#include <climits>
#include <cstdlib>

namespace uidrv
{
namespace
{

constexpr int kMessageTextId = 0xFFFF;  // the text control of a message box

bool IsIconStatic(const ControlInfo& c)
{
    return _stricmp(c.className.c_str(), "Static") == 0 && (c.style & SS_TYPEMASK) == SS_ICON;
}

// Prefers the usual text id; falls back to the longest plain static text.
std::string MessageTextOf(const std::vector<ControlInfo>& controls)
{
    std::string best;
    for (const auto& c : controls)
    {
        if (c.id == kMessageTextId && !IsIconStatic(c))
            return c.text;
        if (_stricmp(c.className.c_str(), "Static") == 0 && !IsIconStatic(c) && c.text.size() > best.size())
            best = c.text;
    }
    return best;
}

// A message box holds its text (id 0xFFFF, under Windows and Wine alike),
// an icon and buttons, nothing else: other dialogs of the program (the
// records window, a file dialog) have edits, lists or combo boxes. Read
// without a message, so that a busy program does not hold the search up.
bool HasMessageBoxControls(HWND hwndDialog)
{
    bool bText = false;
    for (HWND hwnd = GetWindow(hwndDialog, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
    {
        const bool bStatic = HasClass(hwnd, "Static");
        if (!bStatic && !HasClass(hwnd, "Button"))
            return false;
        bText = bText || (bStatic && (GetDlgCtrlID(hwnd) & 0xFFFF) == kMessageTextId);
    }
    return bText;
}

// Each channel's distance, summed over the block.
long long Difference(const CScreenImage& a, const CScreenImage& b)
{
    long long sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
        {
            COLORREF p = a.Pixel(x, y), q = b.Pixel(x, y);
            sum +=
                abs(GetRValue(p) - GetRValue(q)) + abs(GetGValue(p) - GetGValue(q)) + abs(GetBValue(p) - GetBValue(q));
        }
    return sum;
}

// Fills and releases a memory bitmap the size of the icon control.
class CIconCanvas
{
public:
    CIconCanvas(int width, int height)
    {
        HDC hdcScreen = GetDC(nullptr);
        m_hdc = CreateCompatibleDC(hdcScreen);
        m_hBitmap = CreateCompatibleBitmap(hdcScreen, width, height);
        ReleaseDC(nullptr, hdcScreen);
        m_hOld = SelectObject(m_hdc, m_hBitmap);
    }
    ~CIconCanvas()
    {
        SelectObject(m_hdc, m_hOld);
        DeleteObject(m_hBitmap);
        DeleteDC(m_hdc);
    }
    HDC Dc() const { return m_hdc; }

private:
    HDC m_hdc = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
};

// The stock icon drawn as the box would draw it: on the box's background
// (the control's corner pixel), at the icon control's size.
bool RenderStockIcon(int iconId, const CScreenImage& shown, CScreenImage* pOut)
{
    RECT rc = {0, 0, shown.Width(), shown.Height()};
    CIconCanvas canvas(rc.right, rc.bottom);
    HBRUSH hbr = CreateSolidBrush(shown.Pixel(0, 0));
    FillRect(canvas.Dc(), &rc, hbr);
    DeleteObject(hbr);
    DrawIconEx(canvas.Dc(), 0, 0, LoadIconA(nullptr, MAKEINTRESOURCEA(iconId)), rc.right, rc.bottom, 0, nullptr,
               DI_NORMAL);
    return pOut->CopyFrom(canvas.Dc(), rc);
}

}  // namespace

bool IsMessageBox(HWND hwnd)
{
    // The visibility is read last: a main window being destroyed is hidden
    // before its controls go, so it is never seen visible and without its
    // marker.
    return HasClass(hwnd, "#32770") && GetDlgItem(hwnd, kMainWindowMarkerId) == nullptr &&
           HasMessageBoxControls(hwnd) && IsWindowVisible(hwnd);
}

HWND FindMessageBox(DWORD dwPid, DWORD dwTimeoutMs)
{
    return WaitForWindow(dwPid, IsMessageBox, dwTimeoutMs);
}

HWND FindMessageBoxOwnedBy(HWND hwndOwner, DWORD dwTimeoutMs)
{
    return WaitForWindow(
        ProcessOf(hwndOwner), [&](HWND hwnd) { return GetWindow(hwnd, GW_OWNER) == hwndOwner && IsMessageBox(hwnd); },
        dwTimeoutMs);
}

std::optional<MessageBoxInfo> ReadMessageBox(HWND hwndBox)
{
    auto caption = WindowText(hwndBox);
    if (!caption)
        return std::nullopt;
    MessageBoxInfo info;
    info.hwnd = hwndBox;
    info.owner = GetWindow(hwndBox, GW_OWNER);
    info.caption = *caption;
    const auto controls = ListControls(hwndBox);
    info.text = MessageTextOf(controls);
    for (const auto& c : controls)
        if (_stricmp(c.className.c_str(), "Button") == 0)
            info.buttons.push_back(c.id);
    info.icon = MessageBoxIcon(hwndBox);
    return info;
}

bool PressMessageBoxButton(HWND hwndBox, int id)
{
    HWND hwndButton = GetDlgItem(hwndBox, id);
    return hwndButton && PostClick(hwndButton);
}

int MessageBoxIcon(HWND hwndBox)
{
    HWND hwndIcon = nullptr;
    for (const auto& c : ListControls(hwndBox))
        if (IsIconStatic(c) && IsWindowVisible(c.hwnd))
            hwndIcon = c.hwnd;
    CScreenImage shown;
    if (!hwndIcon || !CaptureWindow(hwndIcon, &shown))
        return 0;
    static const int kStockIcons[] = {32513 /* IDI_HAND */, 32514 /* IDI_QUESTION */, 32515 /* IDI_EXCLAMATION */,
                                      32516 /* IDI_ASTERISK */};
    int best = 0;
    long long bestDiff = LLONG_MAX;
    for (int id : kStockIcons)
    {
        CScreenImage drawn;
        long long diff = RenderStockIcon(id, shown, &drawn) ? Difference(shown, drawn) : LLONG_MAX;
        if (diff < bestDiff)
        {
            bestDiff = diff;
            best = id;
        }
    }
    return best;
}

}  // namespace uidrv
