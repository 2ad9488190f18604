// The identity number's face: the OCR-B font the program carries, drawn on
// a prefix that has no such font, and the start without it.
#include "face_run.h"

#include <cstring>

#include "core/font_size.h"
#include "face_listed.h"

using namespace uidrv;

namespace
{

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
    RECT rcWork{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    const double scale = FitScaleToWorkArea(ScreenScale(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
                                            {rcWork.left, rcWork.top, rcWork.right, rcWork.bottom});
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
    inks.bFaceWasInstalled = testfont::FaceIsListed();
    inks.substitute = InkOfIdNumber(testfont::kOcrBFace, rcLabel, true);
    HMODULE hModule = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC hRes = hModule ? FindResourceA(hModule, MAKEINTRESOURCEA(IDR_OCRB_FONT), MAKEINTRESOURCEA(8)) : nullptr;
    DWORD nFonts = 0;
    HANDLE hFontRes = hRes ? AddFontMemResourceEx(LockResource(LoadResource(hModule, hRes)),
                                                  SizeofResource(hModule, hRes), nullptr, &nFonts)
                           : nullptr;
    if (hFontRes)
        inks.ocrb = InkOfIdNumber(testfont::kOcrBFace, rcLabel, false);
    if (hModule)
        FreeLibrary(hModule);
    return inks;
}

// The program registers the OCR-B face it carries for itself only: the
// prefix has no such font, yet the number is drawn in it.
TEST_F(FaceRun, IdNumberIsDrawnInTheEmbeddedOcrBFace)
{
    static const IdNumberInks inks = MakeIdNumberInks(AppDir() + "Karovex.exe", Expected(IDC_ID_NUMBER));
    if (inks.bFaceWasInstalled)
        GTEST_SKIP() << "precondition: the prefix has the face installed, so the face drawn need not be the program's";
    // Not a skip: a program without its font resource fails here too.
    ASSERT_FALSE(inks.ocrb.empty()) << "precondition: this process could not register the program's font, so there "
                                       "is no OCR-B drawing to compare with";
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
    RECT rc;
    GetClientRect(m_hwndMain, &rc);
    const RECT rcNumber = Expected(IDC_ID_NUMBER);
    EXPECT_GT(ReadTextInk(ShotOf(IDC_ID_NUMBER), StretchedBackground(AppDir() + "Karovex.exe", rc.right, rc.bottom),
                          {rcNumber.left, rcNumber.top}, kBlack)
                  .nStrong,
              10);
    EXPECT_EQ(FindMessageBox(m_process.Pid(), 300), nullptr) << "said once";
}

}  // namespace
