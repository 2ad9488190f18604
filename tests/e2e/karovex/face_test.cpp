// The main window's face, read off the screen: where the window and its
// controls are for the screen it runs on, the picture under them, the text
// colours and the identity number's face, the holder photo over the
// picture, and the band that drags the window. Runs at every screen size
// the table below knows (the test command runs it at two).
#include "karovex_run.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/font_size.h"
#include "core/layout.h"
#include "res/resource.h"

using namespace uidrv;

namespace
{

constexpr COLORREF kStatusColour = RGB(132, 171, 211);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPhotoInside = RGB(200, 30, 40);
constexpr COLORREF kAlmostWhite = RGB(249, 255, 255);  // one channel short of near-white

RECT R(int x, int y, int cx, int cy)
{
    return {x, y, x + cx, y + cy};
}

// Where everything must be, worked out by hand for a screen with no
// taskbar (Xvfb's work area is the whole screen). Client coordinates.
struct ExpectedLayout
{
    int cxScreen, cyScreen;
    RECT window;
    struct { int id; RECT rc; } controls[17];
};

const ExpectedLayout kLayouts[] = {
    {1920, 1080, {485, 190, 1435, 890},
     {{IDC_BTN_PRINT, R(465, 566, 116, 116)}, {IDC_BTN_SAVE, R(581, 566, 116, 116)},
      {IDC_BTN_QUERY, R(697, 566, 116, 116)}, {IDC_BTN_EXIT, R(813, 566, 116, 116)},
      {IDC_READER_STATE, R(39, 586, 393, 43)}, {IDC_MESSAGE, R(39, 630, 393, 43)},
      {IDC_NAME, R(129, 230, 131, 29)},        {IDC_SEX, R(129, 264, 32, 29)},
      {IDC_NATION, R(214, 264, 91, 29)},       {IDC_BIRTH_YEAR, R(129, 294, 45, 22)},
      {IDC_BIRTH_MONTH, R(199, 294, 25, 22)},  {IDC_BIRTH_DAY, R(239, 294, 26, 22)},
      {IDC_ADDRESS, R(129, 326, 183, 78)},     {IDC_ID_NUMBER, R(199, 409, 262, 20)},
      {IDC_ISSUER, R(657, 378, 188, 23)},      {IDC_VALIDITY, R(657, 412, 188, 23)},
      {IDC_PHOTO, R(321, 233, 121, 152)}}},
    {1366, 768, {345, 135, 1020, 633},
     {{IDC_BTN_PRINT, R(330, 403, 82, 82)},   {IDC_BTN_SAVE, R(412, 403, 82, 82)},
      {IDC_BTN_QUERY, R(494, 403, 82, 82)},   {IDC_BTN_EXIT, R(576, 403, 82, 82)},
      {IDC_READER_STATE, R(27, 417, 279, 30)}, {IDC_MESSAGE, R(27, 448, 279, 30)},
      {IDC_NAME, R(92, 164, 93, 20)},          {IDC_SEX, R(92, 188, 23, 20)},
      {IDC_NATION, R(152, 188, 65, 20)},       {IDC_BIRTH_YEAR, R(92, 209, 32, 16)},
      {IDC_BIRTH_MONTH, R(141, 209, 18, 16)},  {IDC_BIRTH_DAY, R(169, 209, 18, 16)},
      {IDC_ADDRESS, R(92, 232, 130, 55)},      {IDC_ID_NUMBER, R(141, 291, 186, 14)},
      {IDC_ISSUER, R(467, 268, 133, 16)},      {IDC_VALIDITY, R(467, 293, 133, 16)},
      {IDC_PHOTO, R(228, 166, 86, 108)}}},
};

const ExpectedLayout* LayoutForThisScreen()
{
    for (const auto& layout : kLayouts)
        if (layout.cxScreen == GetSystemMetrics(SM_CXSCREEN) && layout.cyScreen == GetSystemMetrics(SM_CYSCREEN))
            return &layout;
    return nullptr;
}

// A 40 x 50 24-bit photo: a white frame 6 pixels wide, a (250, 250, 250)
// ring of 4, a (249, 255, 255) ring of 3, then the inside.
std::string FramedPhotoBmp()
{
    constexpr int cx = 40, cy = 50, stride = (cx * 3 + 3) & ~3;
    BITMAPFILEHEADER bfh{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    BITMAPINFOHEADER bih{sizeof bih, cx, cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::string bytes(bfh.bfOffBits + stride * cy, '\0');
    bfh.bfSize = static_cast<DWORD>(bytes.size());
    memcpy(&bytes[0], &bfh, sizeof bfh);
    memcpy(&bytes[sizeof bfh], &bih, sizeof bih);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
        {
            const int edge = std::min(std::min(x, cx - 1 - x), std::min(y, cy - 1 - y));
            const COLORREF c = edge < 6    ? RGB(255, 255, 255)
                               : edge < 10 ? RGB(250, 250, 250)
                               : edge < 13 ? kAlmostWhite
                                           : kPhotoInside;
            char* p = &bytes[bfh.bfOffBits + (cy - 1 - y) * stride + x * 3];
            p[0] = static_cast<char>(GetBValue(c));
            p[1] = static_cast<char>(GetGValue(c));
            p[2] = static_cast<char>(GetRValue(c));
        }
    return bytes;
}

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

// The background picture from the program's own resources, stretched to
// cx x cy as the window stretches it.
CScreenImage StretchedBackground(const std::string& exe, int cx, int cy)
{
    CScreenImage image;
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
        SetBrushOrgEx(hTarget, 0, 0, nullptr);
        StretchBlt(hTarget, 0, 0, cx, cy, hSource, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        image.CopyFrom(hTarget, RECT{0, 0, cx, cy});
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

class FaceRun : public KarovexRun
{
protected:
    void SetUp() override
    {
        KarovexRun::SetUp();
        m_pLayout = LayoutForThisScreen();
        ASSERT_TRUE(m_pLayout) << "no expected layout for a " << GetSystemMetrics(SM_CXSCREEN) << " x "
                               << GetSystemMetrics(SM_CYSCREEN) << " screen";
        RECT rcWork{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        ASSERT_EQ(rcWork.bottom - rcWork.top, m_pLayout->cyScreen) << "the layouts assume no taskbar";
    }

    // Started, and everything the first polls write is on screen.
    bool StartAndSettle(const CScenario& scenario, size_t polls)
    {
        if (!Start(scenario) || !WaitPollsDone(polls))
            return false;
        Sleep(300);  // the last label writes reach the screen
        return true;
    }

    RECT Expected(int id) const
    {
        for (const auto& c : m_pLayout->controls)
            if (c.id == id)
                return c.rc;
        ADD_FAILURE() << "no control " << id;
        return {};
    }

    // What the screen shows of a rectangle of the main window's client area.
    CScreenImage Shot(const RECT& rcClient) const
    {
        RECT rc = rcClient;
        MapWindowPoints(m_hwndMain, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        CScreenImage image;
        EXPECT_TRUE(image.Grab(rc));
        return image;
    }
    CScreenImage ShotOf(int id) const { return Shot(Expected(id)); }
    CScreenImage ShotOfWindow() const
    {
        RECT rc;
        GetClientRect(m_hwndMain, &rc);
        return Shot(rc);
    }

    // Points of the picture no control covers: the title band's and the
    // field's, every few pixels, compared with the picture stretched here.
    struct PictureCheck
    {
        int nBand = 0, nBandWrong = 0, nField = 0, nFieldWrong = 0;
    };
    PictureCheck CheckPicture(const CScreenImage& shown, const CScreenImage& picture) const
    {
        const int band = DragBandBottom(shown.Height());
        PictureCheck check;
        for (int y = 1; y < shown.Height(); y += 5)
            for (int x = 1; x < shown.Width(); x += 5)
            {
                const POINT pt{x, y};
                bool bCovered = false;
                for (const auto& c : m_pLayout->controls)
                {
                    RECT rc = c.rc;
                    InflateRect(&rc, 2, 2);
                    bCovered = bCovered || PtInRect(&rc, pt);
                }
                if (bCovered)
                    continue;
                const bool bWrong = !Near(shown.Pixel(x, y), picture.Pixel(x, y), 2);
                (y < band ? check.nBand : check.nField)++;
                (y < band ? check.nBandWrong : check.nFieldWrong) += bWrong;
            }
        return check;
    }

    const ExpectedLayout* m_pLayout = nullptr;
};

TEST_F(FaceRun, WindowAndControlsAreLaidOutForTheScreen)
{
    ASSERT_TRUE(StartAndSettle(CScenario().Poll("-2 repeat"), 1));
    RECT rcWindow;
    GetWindowRect(m_hwndMain, &rcWindow);
    EXPECT_TRUE(EqualRect(&rcWindow, &m_pLayout->window))
        << rcWindow.left << "," << rcWindow.top << "," << rcWindow.right << "," << rcWindow.bottom;
    const auto controls = ListControls(m_hwndMain);
    ASSERT_EQ(controls.size(), 17u);
    for (const auto& control : controls)
    {
        const RECT expected = Expected(control.id);
        EXPECT_TRUE(EqualRect(&control.rect, &expected))
            << "control " << control.id << " at " << control.rect.left << "," << control.rect.top << " "
            << control.rect.right - control.rect.left << "x" << control.rect.bottom - control.rect.top;
    }
}

// The picture fills the window, band and field, and comes back whole after
// a repaint that erases and after the window was covered and uncovered:
// never the dialog's own colour over it.
TEST_F(FaceRun, PictureCoversTheWindowThroughErasesAndUncovering)
{
    ASSERT_TRUE(StartAndSettle(CScenario().Poll("-2 repeat"), 1));
    RECT rc;
    GetClientRect(m_hwndMain, &rc);
    const CScreenImage picture = StretchedBackground(AppDir() + "Karovex.exe", rc.right, rc.bottom);
    ASSERT_EQ(picture.Width(), rc.right);

    const auto expectWhole = [&](const char* when) {
        const PictureCheck check = CheckPicture(ShotOfWindow(), picture);
        EXPECT_GT(check.nBand, 100) << when;
        EXPECT_GT(check.nField, 1000) << when;
        EXPECT_EQ(check.nBandWrong, 0) << when << ": title band";
        EXPECT_EQ(check.nFieldWrong, 0) << when << ": field";
    };
    expectWhole("after start");

    RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Sleep(500);
    expectWhole("after a repaint with erase");

    // A window of ours over the program's, then gone again.
    RECT rcScreen;
    GetWindowRect(m_hwndMain, &rcScreen);
    HWND hCover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT,
                                  rcScreen.left + 40, rcScreen.top + 20, (rcScreen.right - rcScreen.left) / 2,
                                  (rcScreen.bottom - rcScreen.top) / 2, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hCover);
    const auto pump = [](DWORD ms) {
        WaitUntil([] {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            return false;
        }, ms);
    };
    pump(300);
    const PictureCheck covered = CheckPicture(ShotOfWindow(), picture);
    EXPECT_GT(covered.nFieldWrong, 1000) << "the window was not covered";
    DestroyWindow(hCover);
    pump(600);
    expectWhole("after being uncovered");
}

TEST_F(FaceRun, StatusLinesInTheirBlueAndHolderFieldsInBlack)
{
    CScenario scenario;
    scenario.Poll("-2 1:A -2 repeat").Card("A", kCardA);
    ASSERT_TRUE(StartAndSettle(scenario, 2));
    for (const int id : {IDC_READER_STATE, IDC_MESSAGE})
    {
        const CScreenImage shown = ShotOf(id);
        EXPECT_GT(Count(shown, [&](int x, int y) { return shown.Pixel(x, y) == kStatusColour; }), 40) << id;
        EXPECT_EQ(Count(shown, [&](int x, int y) { return shown.Pixel(x, y) == kBlack; }), 0) << id;
    }
    for (const int id : {IDC_NAME, IDC_SEX, IDC_NATION, IDC_BIRTH_YEAR, IDC_ADDRESS, IDC_ID_NUMBER, IDC_ISSUER,
                         IDC_VALIDITY})
    {
        const CScreenImage shown = ShotOf(id);
        EXPECT_GT(Count(shown, [&](int x, int y) { return shown.Pixel(x, y) == kBlack; }), 10) << id;
        EXPECT_EQ(Count(shown, [&](int x, int y) { return shown.Pixel(x, y) == kStatusColour; }), 0) << id;
    }
}

// Ink: the pixels a text changed on its background.
std::vector<bool> Ink(const CScreenImage& text, const CScreenImage& background)
{
    std::vector<bool> ink;
    for (int y = 0; y < text.Height(); ++y)
        for (int x = 0; x < text.Width(); ++x)
            ink.push_back(!Near(text.Pixel(x, y), background.Pixel(x, y), 60));
    return ink;
}

double Overlap(const std::vector<bool>& a, const std::vector<bool>& b)
{
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<double>(both) / either : 0.0;
}

// The identity number drawn here, black on white, in the face the name
// gives in this process, at the program's size, as a static draws its text.
// The font cache keeps a face mapped for a font description; bQuick gives
// an equal rendering under another description (draft quality is drawn as
// the default is), so that a mapping made before a face was registered is
// not reused after.
std::vector<bool> InkOfIdNumber(const char* pszFace, const RECT& rcLabel, bool bQuick)
{
    const int cx = rcLabel.right - rcLabel.left, cy = rcLabel.bottom - rcLabel.top;
    HDC hScreen = GetDC(nullptr);
    const double scale = ScreenScale(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const int32_t tenths = ScaledPointTenths(scale, 130, DpiScale(GetDeviceCaps(hScreen, LOGPIXELSX)));
    LOGFONTA lf{};
    lf.lfHeight = -PointTenthsToPixels(tenths, GetDeviceCaps(hScreen, LOGPIXELSY));
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = bQuick ? DRAFT_QUALITY : DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, pszFace, LF_FACESIZE);
    HFONT hFont = CreateFontIndirectA(&lf);
    HDC hDC = CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOldBitmap = SelectObject(hDC, hBitmap);
    HGDIOBJ hOldFont = SelectObject(hDC, hFont);
    RECT rc{0, 0, cx, cy};
    FillRect(hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, kBlack);
    DrawTextA(hDC, "110105198806150315", -1, &rc, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK);
    CScreenImage text, white;
    text.CopyFrom(hDC, rc);
    FillRect(hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    white.CopyFrom(hDC, rc);
    SelectObject(hDC, hOldFont);
    SelectObject(hDC, hOldBitmap);
    DeleteObject(hBitmap);
    DeleteDC(hDC);
    DeleteObject(hFont);
    ReleaseDC(nullptr, hScreen);
    return Ink(text, white);
}

constexpr char kIdNumberFace[] = "OCR-B 10 BT";

int CALLBACK NoteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<bool*>(lParam) = true;
    return 0;
}

bool FaceIsInstalled(const char* pszFace)
{
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, pszFace, LF_FACESIZE);
    bool bFound = false;
    HDC hScreen = GetDC(nullptr);
    EnumFontFamiliesExA(hScreen, &lf, &NoteFace, reinterpret_cast<LPARAM>(&bFound), 0);
    ReleaseDC(nullptr, hScreen);
    return bFound;
}

// The identity number as this process draws it in the face the program
// asks for: first with no such face installed (what the font mapper puts in
// its place), then with the program's own font registered here too. Made
// once: Wine never ends a registration, so the first is only had before it.
struct IdNumberInks
{
    bool bFaceWasInstalled = false;
    std::vector<bool> substitute, ocrb;
};

IdNumberInks MakeIdNumberInks(const std::string& exe, const RECT& rcLabel)
{
    IdNumberInks inks;
    inks.bFaceWasInstalled = FaceIsInstalled(kIdNumberFace);
    inks.substitute = InkOfIdNumber(kIdNumberFace, rcLabel, true);
    HMODULE hModule = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC hRes = hModule ? FindResourceA(hModule, MAKEINTRESOURCEA(IDR_OCRB_FONT), MAKEINTRESOURCEA(8)) : nullptr;
    DWORD nFonts = 0;
    HANDLE hFontRes = hRes ? AddFontMemResourceEx(LockResource(LoadResource(hModule, hRes)),
                                                  SizeofResource(hModule, hRes), nullptr, &nFonts)
                           : nullptr;
    if (hFontRes)
        inks.ocrb = InkOfIdNumber(kIdNumberFace, rcLabel, false);
    if (hModule)
        FreeLibrary(hModule);
    return inks;
}

// The program registers the OCR-B face it carries for itself only: the
// prefix has no such font, yet the number is drawn in it.
TEST_F(FaceRun, IdNumberIsDrawnInTheEmbeddedOcrBFace)
{
    static const IdNumberInks inks = MakeIdNumberInks(AppDir() + "Karovex.exe", Expected(IDC_ID_NUMBER));
    ASSERT_FALSE(inks.bFaceWasInstalled) << "the prefix must not have the face installed";
    ASSERT_FALSE(inks.ocrb.empty()) << "the program's font could not be registered here";
    CScenario scenario;
    scenario.Poll("-2*3 1:A -2 repeat").Card("A", kCardA);
    ASSERT_TRUE(StartAndSettle(scenario, 1));  // the card comes with the fourth poll
    const CScreenImage before = ShotOf(IDC_ID_NUMBER);
    ASSERT_TRUE(WaitPollsDone(4));
    Sleep(300);
    const std::vector<bool> shown = Ink(ShotOf(IDC_ID_NUMBER), before);

    const double withOcrB = Overlap(shown, inks.ocrb), withSubstitute = Overlap(shown, inks.substitute);
    EXPECT_GT(withOcrB, 0.8) << "substitute face: " << withSubstitute;
    EXPECT_LT(withSubstitute, withOcrB - 0.2) << "OCR-B: " << withOcrB;
}

// A photo with a white surround: the picture shows through where it was
// white or near-white, the rest keeps its colours. A card without a photo
// then leaves the picture there, and no message.
TEST_F(FaceRun, PhotoKeysOutItsWhiteSurroundAndAMissingPhotoLeavesThePicture)
{
    ASSERT_TRUE(e2e::WriteTextFile(m_folder.File("framed.bmp"), FramedPhotoBmp()));
    CScenario scenario;
    scenario.Poll("-2*3 1:A -2 1:B -2 repeat");
    scenario.Card("A", kCardA).Photo("file framed.bmp").Card("B", kCardA).Photo("none");
    ASSERT_TRUE(StartAndSettle(scenario, 1));  // card A comes with the fourth poll
    const CScreenImage before = ShotOf(IDC_PHOTO);
    ASSERT_TRUE(WaitPollsDone(4));
    Sleep(300);

    const CScreenImage shown = ShotOf(IDC_PHOTO);
    const int cx = shown.Width(), cy = shown.Height();
    // The photo is 40 x 50, stretched to the control; points well inside
    // each of its rings.
    const auto at = [&](double fx, double fy) { return POINT{static_cast<int>(fx * cx), static_cast<int>(fy * cy)}; };
    const struct { const char* what; POINT pt; bool bPicture; COLORREF colour; } points[] = {
        {"white frame, top left", at(3 / 40.0, 3 / 50.0), true, 0},
        {"white frame, bottom right", at(37 / 40.0, 47 / 50.0), true, 0},
        {"(250, 250, 250) ring", at(0.5, 8 / 50.0), true, 0},
        {"(249, 255, 255) ring", at(0.5, 11.5 / 50.0), false, kAlmostWhite},
        {"inside", at(0.5, 0.5), false, kPhotoInside},
    };
    for (const auto& p : points)
    {
        const COLORREF expected = p.bPicture ? before.Pixel(p.pt.x, p.pt.y) : p.colour;
        EXPECT_EQ(shown.Pixel(p.pt.x, p.pt.y), expected) << p.what << " at " << p.pt.x << "," << p.pt.y;
    }

    ASSERT_TRUE(WaitPollsDone(6));  // card B, with no zp.bmp
    Sleep(300);
    const CScreenImage without = ShotOf(IDC_PHOTO);
    EXPECT_EQ(Count(without, [&](int x, int y) { return without.Pixel(x, y) != before.Pixel(x, y); }), 0);
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 500), nullptr);
    EXPECT_TRUE(m_process.IsRunning());
}

// A paint while a card is shown draws the photo again; the paints race the
// reader library rewriting it for the next card, and the window never
// shows a message or stops.
TEST_F(FaceRun, RepaintsWhileThePhotoIsRewrittenShowNoMessage)
{
    CScenario scenario;
    scenario.Poll("1:demo1 1:demo2 loop");
    ASSERT_TRUE(StartAndSettle(scenario, 1));
    for (int i = 0; i < 40; ++i)
    {
        RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        Sleep(25);
    }
    ASSERT_TRUE(WaitPollsDone(Calls("VXRC_ReadCard") + 1));
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 200), nullptr);
    EXPECT_TRUE(m_process.IsRunning());
    const CScreenImage shown = ShotOf(IDC_PHOTO);
    const POINT mid{shown.Width() / 2, shown.Height() / 2};
    EXPECT_FALSE(Near(shown.Pixel(mid.x, mid.y), RGB(255, 255, 255), 4)) << "the photo is shown";
}

TEST_F(FaceRun, TopBandDragsTheWindow)
{
    ASSERT_TRUE(StartAndSettle(CScenario().Poll("-2 repeat"), 1));
    RECT rcBefore;
    GetWindowRect(m_hwndMain, &rcBefore);
    const int band = DragBandBottom(rcBefore.bottom - rcBefore.top);
    const auto hitTest = [&](int x, int y) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(m_hwndMain, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, kMessageTimeoutMs, &result);
        return static_cast<LRESULT>(result);
    };
    const int x = rcBefore.left + 300;
    EXPECT_EQ(hitTest(x, rcBefore.top), HTCAPTION);
    EXPECT_EQ(hitTest(x, rcBefore.top + band - 1), HTCAPTION) << "the band's last row";
    EXPECT_EQ(hitTest(x, rcBefore.top + band), HTCLIENT) << "one row lower";

    const POINT from{x, rcBefore.top + band / 2};
    ASSERT_TRUE(MouseDrag(from, POINT{from.x + 60, from.y + 40}));
    RECT rcAfter{};
    EXPECT_TRUE(WaitUntil(
        [&] {
            GetWindowRect(m_hwndMain, &rcAfter);
            return rcAfter.left == rcBefore.left + 60 && rcAfter.top == rcBefore.top + 40;
        },
        kWaitMs))
        << "window at " << rcAfter.left << "," << rcAfter.top;
    EXPECT_EQ(rcAfter.right - rcAfter.left, rcBefore.right - rcBefore.left);

    // Dragged by the field below the band, it stays where it is.
    MouseDrag(POINT{x, rcAfter.top + band + 5}, POINT{x + 60, rcAfter.top + band + 45});
    Sleep(300);
    RECT rcStill;
    GetWindowRect(m_hwndMain, &rcStill);
    EXPECT_TRUE(EqualRect(&rcStill, &rcAfter));
}

// Renumbers resource `id` of `type` (both numbers) in a program file, in
// place: the program then finds no such resource.
bool RenumberResource(const std::string& exe, WORD type, WORD id, WORD newId)
{
    std::string bytes = e2e::ReadTextFile(exe);
    const auto at = [&](size_t offset) -> char* { return offset < bytes.size() ? &bytes[offset] : nullptr; };
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0));
    const auto* nt = dos ? reinterpret_cast<const IMAGE_NT_HEADERS*>(at(dos->e_lfanew)) : nullptr;
    if (!nt)
        return false;
    const auto* section = IMAGE_FIRST_SECTION(nt);
    size_t rsrc = 0;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (memcmp(section->Name, ".rsrc", 6) == 0)
            rsrc = section->PointerToRawData;
    // The root directory by type, then that type's directory by name.
    IMAGE_RESOURCE_DIRECTORY_ENTRY* entry = nullptr;
    size_t dir = rsrc;
    for (const WORD wanted : {type, id})
    {
        const auto* header = reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(at(dir));
        if (!rsrc || !header)
            return false;
        auto* entries = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(at(dir + sizeof *header));
        entry = nullptr;
        for (int i = 0; i < header->NumberOfNamedEntries + header->NumberOfIdEntries; ++i)
            if (!entries[i].NameIsString && entries[i].Id == wanted)
                entry = &entries[i];
        if (!entry || !entry->DataIsDirectory)
            return false;
        dir = rsrc + entry->OffsetToDirectory;
    }
    entry->Id = newId;
    return e2e::WriteTextFile(exe, bytes);
}

// Without its font resource the program says so once, when the window has
// been sized and laid out but before the worker starts, and then runs on:
// the number is shown in whatever face stands in for OCR-B.
TEST_F(FaceRun, WithoutItsFontResourceItSaysSoOnceAndRunsOn)
{
    ASSERT_TRUE(RenumberResource(AppDir() + "Karovex.exe", 8 /* RT_FONT */, IDR_OCRB_FONT, IDR_OCRB_FONT + 100));
    CScenario scenario;
    scenario.Poll("1:A -2 repeat").Card("A", kCardA);
    ASSERT_TRUE(Launch(scenario));
    const HWND hwndBox = FindMessageBox(m_process.Pid(), kStartMs);
    ASSERT_NE(hwndBox, nullptr);
    const auto box = ReadMessageBox(hwndBox);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "加载自定义字体失败！");
    EXPECT_EQ(box->caption, "Karovex");
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    EXPECT_EQ(box->icon, 32515 /* IDI_WARNING */);
    RECT rcWindow{};
    ASSERT_TRUE(box->owner);
    GetWindowRect(box->owner, &rcWindow);
    EXPECT_TRUE(EqualRect(&rcWindow, &m_pLayout->window)) << "laid out before the message";
    EXPECT_EQ(Calls("VXRC_ReadCard"), 0u) << "the worker starts after the message";

    ASSERT_TRUE(PressMessageBoxButton(hwndBox, IDOK));
    m_hwndMain = FindMainWindow(m_process.Pid(), kStartMs);
    ASSERT_NE(m_hwndMain, nullptr);
    ASSERT_TRUE(WaitPollsDone(1));
    EXPECT_EQ(Label(IDC_ID_NUMBER), "110105198806150315");
    const CScreenImage shown = ShotOf(IDC_ID_NUMBER);
    EXPECT_GT(Count(shown, [&](int x, int y) { return shown.Pixel(x, y) == kBlack; }), 10);
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 300), nullptr) << "said once";
}

}  // namespace
