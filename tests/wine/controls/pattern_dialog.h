// A test parent styled like the main window: it paints its own background
// over its whole client area, children included (no WS_CLIPCHILDREN), and
// erases nothing, then
// invalidates its children without erase (but for a label with no text,
// see WM_KX_PARENT_DREW), and colours ids 1013..1022 black
// after its base handler. Its background changes colour every few pixels in
// both directions, so that a snapshot taken too early or in the wrong place
// shows in the pixels.
#pragma once

#include <functional>
#include <vector>

#include "controls/TransparentStatic.h"  // WM_KX_DRAW_BENEATH
#include "controls_ids.h"
#include "framework/afxwin.h"

// Client area (the window has no frame) and control rectangles, in pixels.
constexpr RECT kRcDialog{80, 60, 500, 320};  // on the screen
constexpr RECT kRcStatus{16, 16, 336, 48};
constexpr RECT kRcHolder{16, 60, 336, 92};
constexpr RECT kRcPhoto{16, 110, 112, 230};
constexpr RECT kRcHover{140, 120, 204, 184};
constexpr RECT kRcPlain{230, 120, 278, 168};

// The colour the dialog paints at a client point: never black, never an odd
// blue, never with green below 40, so no text colour of the tests.
COLORREF PatternAt(int x, int y);

class CPatternDlg : public CDialogEx
{
public:
    explicit CPatternDlg(std::function<void(CPatternDlg&)> body);
    INT_PTR Run() { return DoModal(); }

    // Shows the window and handles messages until it has painted.
    void Show();

    // Runs in every paint, after the background and before the paint ends,
    // as the main window draws its photo there.
    std::function<void(CPatternDlg&)> m_onPaint;
    int m_nPaints = 0;
    int m_nDrawBeneath = 0;  // WM_KX_DRAW_BENEATH answered

protected:
    BOOL OnInitDialog() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    LRESULT OnRunBody(WPARAM, LPARAM);
    LRESULT OnDrawBeneath(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    std::function<void(CPatternDlg&)> m_body;
    CGdiObject m_bmpPattern;
    CGdiObject m_fontLabel;
};

// Handles this thread's messages, sent ones included, for ms milliseconds.
void Pump(DWORD ms);
// Handles messages until done() holds or the time is up; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000);

// What a window shows in a rectangle of its client area (read back from its
// device context), or the screen in a rectangle of screen coordinates.
class CPixels
{
public:
    CPixels(HWND hWnd, const RECT& rc);
    COLORREF At(int x, int y) const;
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    bool SaveBmp(const char* pszPath) const;

private:
    int m_cx;
    int m_cy;
    std::vector<DWORD> m_bits;  // top-down rows of 0x00RRGGBB
};

// A 32-bit image with the colour colour(x, y) at each pixel; the caller owns it.
HBITMAP MakeImage(int cx, int cy, const std::function<COLORREF(int, int)>& colour);
// The same image made into bitmap, in the screen's format.
bool MakeImage(CBitmap& bitmap, int cx, int cy, const std::function<COLORREF(int, int)>& colour);

// Saves the screen under the window as $KX_SHOT_DIR/<name>.bmp, when
// KX_SHOT_DIR is set: for looking at the result by eye.
void SaveShot(HWND hWnd, const char* pszName);
