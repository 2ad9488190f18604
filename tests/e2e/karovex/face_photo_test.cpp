// The holder photo over the window's picture: its white surround keyed
// out, a card without a photo, and repaints racing the photo's rewrite.
#include "face_run.h"
#include "framed_photo.h"

using namespace uidrv;

namespace
{

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

constexpr COLORREF kPhotoInside = RGB(testphoto::kInside.r, testphoto::kInside.g, testphoto::kInside.b);
constexpr COLORREF kAlmostWhite = RGB(testphoto::kAlmostWhite.r, testphoto::kAlmostWhite.g, testphoto::kAlmostWhite.b);

// A photo with a white surround: the picture shows through where it was
// white or near-white, the rest keeps its colours. A card without a photo
// then leaves the picture there, and no message.
TEST_F(FaceRun, PhotoKeysOutItsWhiteSurroundAndAMissingPhotoLeavesThePicture)
{
    ASSERT_TRUE(e2e::WriteTextFile(m_folder.File("framed.bmp"), Bytes(sim::EncodeBmp24(testphoto::FramedPhoto()))));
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
    const struct
    {
        const char* what;
        POINT pt;
        bool bPicture;
        COLORREF colour;
    } points[] = {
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

// The photo beside a record is the one read with its card. A paint draws the
// picture kept from the read; what the library has left in zp.bmp since
// (the next holder's photo, written before that card's read returns) shows
// only when that card is read.
TEST_F(FaceRun, APaintShowsThePhotoReadWithTheCard)
{
    ASSERT_TRUE(e2e::WriteTextFile(m_folder.File("framed.bmp"), Bytes(sim::EncodeBmp24(testphoto::FramedPhoto()))));
    CScenario scenario;
    scenario.Poll("-2 1:A -2 repeat");
    scenario.Card("A", kCardA).Photo("file framed.bmp");
    ASSERT_TRUE(StartAndSettle(scenario, 2));

    sim::Image next(testphoto::kWidth, testphoto::kHeight);
    for (int y = 0; y < testphoto::kHeight; ++y)
        for (int x = 0; x < testphoto::kWidth; ++x)
            next.at(x, y) = sim::Rgb{20, 160, 60};
    ASSERT_TRUE(e2e::WriteTextFile(AppDir() + "zp.bmp", Bytes(sim::EncodeBmp24(next))));
    RedrawWindow(m_hwndMain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);

    const CScreenImage shown = ShotOf(IDC_PHOTO);
    const COLORREF mid = shown.Pixel(shown.Width() / 2, shown.Height() / 2);
    EXPECT_TRUE(Near(mid, kPhotoInside, 8)) << std::hex << mid;
}

}  // namespace
