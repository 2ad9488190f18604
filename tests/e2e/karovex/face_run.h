// The main window's face read off the screen, for the screen the tests run
// on: where everything must be, and shots of the window's client area.
// The tables know three screens; the test command runs the face tests on
// each.
#pragma once

#include "karovex_run.h"

#include <functional>

#include "core/layout.h"
#include "res/resource.h"

constexpr COLORREF kStatusColour = RGB(132, 171, 211);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Where everything must be, worked out by hand for a screen with no
// taskbar (Xvfb's work area is the whole screen). Client coordinates.
struct ExpectedLayout
{
    int cxScreen, cyScreen;
    RECT window;
    struct
    {
        int id;
        RECT rc;
    } controls[17];
};

const ExpectedLayout* LayoutForThisScreen();

bool Near(COLORREF a, COLORREF b, int tolerance);
int Count(const uidrv::CScreenImage& image, const std::function<bool(int, int)>& pred);

// The background picture from the program's own resources, stretched to
// cx x cy as the window stretches it.
uidrv::CScreenImage StretchedBackground(const std::string& exe, int cx, int cy);

// Text drawn in one colour over the picture, read as smoothed text is drawn:
// each channel of a pixel the text touched moves from the picture's value
// toward the text colour's, by a share of its own (ClearType weighs red,
// green and blue apart). `shown` lies at ptAt in `picture`.
struct TextInk
{
    int nStrong = 0;   // moved half the way or more in every channel: mostly the text colour
    int nForeign = 0;  // moved, but not toward the text colour: ink of another colour
};
TextInk ReadTextInk(const uidrv::CScreenImage& shown, const uidrv::CScreenImage& picture, POINT ptAt, COLORREF text);

class FaceRun : public KarovexRun
{
protected:
    void SetUp() override;

    // Started, and everything the first polls write is on screen.
    bool StartAndSettle(const CScenario& scenario, size_t polls);

    RECT Expected(int id) const;

    // What the screen shows of a rectangle of the main window's client area.
    uidrv::CScreenImage Shot(const RECT& rcClient) const;
    uidrv::CScreenImage ShotOf(int id) const { return Shot(Expected(id)); }
    uidrv::CScreenImage ShotOfWindow() const;

    const ExpectedLayout* m_pLayout = nullptr;
};
