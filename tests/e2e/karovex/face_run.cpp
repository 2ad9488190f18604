/*
 * Supplies the face tests with expected positions and with pixels to judge. SetUp picks the layout
 * table matching the current screen size and skips the test when none fits, so Expected and ShotOf
 * can rely on m_pLayout afterwards. Shots are read from the screen itself at client rectangles,
 * then compared with the table, with an earlier shot or with the program's background picture
 * stretched here. StartAndSettle has to succeed before a shot is taken, because the shots need the
 * main window and its finished paints.
 */
#include "face_run.h"

#include <algorithm>

using namespace uidrv;

namespace
{

// Turns a position and size into a RECT, whose right and bottom edges are exclusive: R(465, 566,
// 116, 116) ends at x = 581, exactly where the next button starts.
RECT R(int x, int y, int cx, int cy)
{
    return {x, y, x + cx, y + cy};
}

// The window rectangle is in screen coordinates and written as edges, while the controls are in
// client coordinates and written as position and size through R. At 1920 x 1080 the window is 950
// x 700 and centred: (1920 - 950) / 2 = 485 and (1080 - 700) / 2 = 190.
const ExpectedLayout kLayouts[] = {
    {1920,
     1080,
     {485, 190, 1435, 890},
     {{IDC_BTN_PRINT, R(465, 566, 116, 116)},
      {IDC_BTN_SAVE, R(581, 566, 116, 116)},
      {IDC_BTN_QUERY, R(697, 566, 116, 116)},
      {IDC_BTN_EXIT, R(813, 566, 116, 116)},
      {IDC_READER_STATE, R(39, 586, 393, 43)},
      {IDC_MESSAGE, R(39, 630, 393, 43)},
      {IDC_NAME, R(129, 230, 131, 29)},
      {IDC_SEX, R(129, 264, 32, 29)},
      {IDC_NATION, R(214, 264, 91, 29)},
      {IDC_BIRTH_YEAR, R(129, 294, 45, 22)},
      {IDC_BIRTH_MONTH, R(199, 294, 25, 22)},
      {IDC_BIRTH_DAY, R(239, 294, 26, 22)},
      {IDC_ADDRESS, R(129, 326, 183, 78)},
      {IDC_ID_NUMBER, R(199, 409, 262, 20)},
      {IDC_ISSUER, R(657, 378, 188, 23)},
      {IDC_VALIDITY, R(657, 412, 188, 23)},
      {IDC_PHOTO, R(321, 233, 121, 152)}}},
    {1366,
     768,
     {345, 135, 1020, 633},
     {{IDC_BTN_PRINT, R(330, 403, 82, 82)},
      {IDC_BTN_SAVE, R(412, 403, 82, 82)},
      {IDC_BTN_QUERY, R(494, 403, 82, 82)},
      {IDC_BTN_EXIT, R(576, 403, 82, 82)},
      {IDC_READER_STATE, R(27, 417, 279, 30)},
      {IDC_MESSAGE, R(27, 448, 279, 30)},
      {IDC_NAME, R(92, 164, 93, 20)},
      {IDC_SEX, R(92, 188, 23, 20)},
      {IDC_NATION, R(152, 188, 65, 20)},
      {IDC_BIRTH_YEAR, R(92, 209, 32, 16)},
      {IDC_BIRTH_MONTH, R(141, 209, 18, 16)},
      {IDC_BIRTH_DAY, R(169, 209, 18, 16)},
      {IDC_ADDRESS, R(92, 232, 130, 55)},
      {IDC_ID_NUMBER, R(141, 291, 186, 14)},
      {IDC_ISSUER, R(467, 268, 133, 16)},
      {IDC_VALIDITY, R(467, 293, 133, 16)},
      {IDC_PHOTO, R(228, 166, 86, 108)}}},
    // 32:9: the design at the screen's scale (2.0) would pass the screen's
    // height, so the scale is 1080 / 700 and the window fills the height.
    {3840,
     1080,
     {1187, 0, 2652, 1080},
     {{IDC_BTN_PRINT, R(717, 874, 179, 179)},
      {IDC_BTN_SAVE, R(896, 874, 179, 179)},
      {IDC_BTN_QUERY, R(1075, 874, 179, 179)},
      {IDC_BTN_EXIT, R(1254, 874, 179, 179)},
      {IDC_READER_STATE, R(60, 905, 606, 66)},
      {IDC_MESSAGE, R(60, 972, 606, 66)},
      {IDC_NAME, R(200, 355, 202, 45)},
      {IDC_SEX, R(200, 408, 50, 45)},
      {IDC_NATION, R(330, 408, 141, 45)},
      {IDC_BIRTH_YEAR, R(200, 453, 70, 34)},
      {IDC_BIRTH_MONTH, R(308, 453, 39, 34)},
      {IDC_BIRTH_DAY, R(368, 453, 40, 34)},
      {IDC_ADDRESS, R(200, 504, 282, 120)},
      {IDC_ID_NUMBER, R(308, 631, 404, 30)},
      {IDC_ISSUER, R(1014, 583, 289, 36)},
      {IDC_VALIDITY, R(1014, 635, 289, 36)},
      {IDC_PHOTO, R(496, 360, 187, 235)}}},
};

}  // namespace

// Both dimensions must match exactly. The result points into the static table, so nobody frees it;
// null means the screen has no table.
const ExpectedLayout* LayoutForThisScreen()
{
    for (const auto& layout : kLayouts)
        if (layout.cxScreen == GetSystemMetrics(SM_CXSCREEN) && layout.cyScreen == GetSystemMetrics(SM_CYSCREEN))
            return &layout;
    return nullptr;
}

// The tolerance is inclusive and applies to each channel by itself, so differences in several
// channels do not add up.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

int Count(const CScreenImage& image, const std::function<bool(int, int)>& pred)
{
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            n += pred(x, y);
    return n;
}

// If the module or its bitmap cannot be loaded, the image comes back as constructed, with nothing
// copied in; callers should check its width before comparing pixels.
CScreenImage StretchedBackground(const std::string& exe, int cx, int cy)
{
    CScreenImage image;
    // Mapped as data, the program's file gives up its resources without any of its code being run.
    HMODULE hModule = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HBITMAP hPicture = hModule ? LoadBitmapA(hModule, MAKEINTRESOURCEA(IDB_BACKGROUND)) : nullptr;
    HDC hScreen = GetDC(nullptr);
    HDC hSource = CreateCompatibleDC(hScreen), hTarget = CreateCompatibleDC(hScreen);
    HBITMAP hStretched = CreateCompatibleBitmap(hScreen, cx, cy);
    BITMAP bm{};
    if (hPicture && hStretched && GetObjectA(hPicture, sizeof bm, &bm))
    {
        HGDIOBJ hOldSource = SelectObject(hSource, hPicture);
        HGDIOBJ hOldTarget = SelectObject(hTarget, hStretched);
        SetStretchBltMode(hTarget, HALFTONE);
        // Windows asks for the brush origin to be set again after switching to HALFTONE, or
        // brushes may be misaligned.
        SetBrushOrgEx(hTarget, 0, 0, nullptr);
        StretchBlt(hTarget, 0, 0, cx, cy, hSource, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        image.CopyFrom(hTarget, RECT{0, 0, cx, cy});
        // The old bitmaps go back first, since a bitmap still selected into a device context
        // cannot be deleted.
        SelectObject(hTarget, hOldTarget);
        SelectObject(hSource, hOldSource);
    }
    DeleteObject(hStretched);
    DeleteDC(hTarget);
    DeleteDC(hSource);
    ReleaseDC(nullptr, hScreen);
    DeleteObject(hPicture);
    if (hModule)
        FreeLibrary(hModule);
    return image;
}

// A channel that the text colour and the picture nearly share tells little:
// it need only stay between them, give or take this much.
constexpr int kChannelSlack = 12;

// Classifies each pixel by how far its channels moved from the picture to the text colour. With
// black text over a channel of 200, a shown 80 gives (80 - 200) / (0 - 200) = 0.6, which is
// strong; 150 gives 0.25, which is toward the text but weak, so such a pixel adds to neither
// count.
TextInk ReadTextInk(const CScreenImage& shown, const CScreenImage& picture, POINT ptAt, COLORREF text)
{
    TextInk ink;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
        {
            const COLORREF s = shown.Pixel(x, y), p = picture.Pixel(ptAt.x + x, ptAt.y + y);
            bool bMoved = false, bToward = true, bStrong = true;
            for (const int shift : {0, 8, 16})
            {
                const int cs = (s >> shift) & 0xFF, cp = (p >> shift) & 0xFF, ct = (text >> shift) & 0xFF;
                bMoved = bMoved || std::abs(cs - cp) > kChannelSlack;
                // Below a gap of 36 a share would swing on tiny differences, and a gap of zero
                // would divide by zero. For picture 180 and text 171, values 159 to 192 pass as
                // between, and 159 to 183 as strong.
                if (std::abs(ct - cp) < 3 * kChannelSlack)
                {
                    bToward =
                        bToward && cs >= std::min(cp, ct) - kChannelSlack && cs <= std::max(cp, ct) + kChannelSlack;
                    bStrong = bStrong && std::abs(cs - ct) <= kChannelSlack;
                    continue;
                }
                const double dShare = static_cast<double>(cs - cp) / (ct - cp);  // 0: the picture, 1: the text
                bToward = bToward && dShare >= -0.1 && dShare <= 1.1;
                bStrong = bStrong && dShare >= 0.5;
            }
            // One channel off course makes a moved pixel foreign, whereas strong needs every
            // channel. Unmoved pixels are ignored, even where the text colour is close to the
            // picture.
            if (bMoved && !bToward)
                ++ink.nForeign;
            else if (bMoved && bStrong)
                ++ink.nStrong;
        }
    return ink;
}

// The tables are worked out for given screens with no taskbar: on any other
// display the program cannot be judged, and a wrong display size must not
// read as a layout fault.
void FaceRun::SetUp()
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    m_pLayout = LayoutForThisScreen();
    if (!m_pLayout)
        GTEST_SKIP() << "precondition: no expected layout for a " << cx << " x " << cy << " screen";
    RECT rcWork{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    const RECT rcScreen{0, 0, cx, cy};
    if (!EqualRect(&rcWork, &rcScreen))
        GTEST_SKIP() << "precondition: the work area (" << rcWork.left << "," << rcWork.top << " - " << rcWork.right
                     << "," << rcWork.bottom << ") is not the whole screen: the layouts assume no taskbar";
    // Runs last, so a skipped screen never gets this far; the wrapper stops here if the base
    // set-up fails fatally.
    ASSERT_NO_FATAL_FAILURE(KarovexRun::SetUp());
}

bool FaceRun::StartAndSettle(const CScenario& scenario, size_t polls)
{
    if (!Start(scenario) || !WaitPollsDone(polls))
        return false;
    Sleep(300);  // the last label writes reach the screen
    return true;
}

// An unknown id records a failure without ending the test, and the caller goes on with an empty
// rectangle.
RECT FaceRun::Expected(int id) const
{
    for (const auto& c : m_pLayout->controls)
        if (c.id == id)
            return c.rc;
    ADD_FAILURE() << "no control " << id;
    return {};
}

CScreenImage FaceRun::Shot(const RECT& rcClient) const
{
    RECT rc = rcClient;
    // The RECT is passed as two points, so both corners move from client to screen coordinates.
    // Anything lying over the window there ends up in the shot too.
    MapWindowPoints(m_hwndMain, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    CScreenImage image;
    EXPECT_TRUE(image.Grab(rc));
    return image;
}

CScreenImage FaceRun::ShotOfWindow() const
{
    RECT rc;
    // A client rectangle starts at 0,0, so pixel coordinates in this shot equal client coordinates
    // and can be tested directly against the layout's control rectangles.
    GetClientRect(m_hwndMain, &rc);
    return Shot(rc);
}
