// The embedded OCR-B face as the platform sees it once the program's font
// resource is registered from memory, and the font directory that names it.
#include "face_listed.h"
#include "res/resource.h"
#include "res_module.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace
{

const wchar_t kFamily[] = L"OCR-B 10 BT";

struct Family
{
    std::wstring face, style;
    DWORD fontType;
    NEWTEXTMETRICW metrics;
};

int CALLBACK OnFamily(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM param)
{
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
    const auto* ntm = reinterpret_cast<const NEWTEXTMETRICW*>(tm);
    reinterpret_cast<std::vector<Family>*>(param)->push_back({full->elfLogFont.lfFaceName, full->elfStyle, type, *ntm});
    return 1;
}

std::vector<Family> EnumerateFamily()
{
    std::vector<Family> found;
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, kFamily);
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &lf, OnFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

constexpr DWORD Tag(char a, char b, char c, char d)
{
    return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 | DWORD(uint8_t(d)) << 24;
}

// Whether the face was there before this process registered anything: Wine
// never ends a registration, so this is known only before the first.
class CFaceBeforeRegistrationEnv : public testing::Environment
{
public:
    void SetUp() override { s_bInstalled = testfont::FaceIsListed(); }
    static inline bool s_bInstalled = false;
};

const auto* const g_faceBefore = testing::AddGlobalTestEnvironment(new CFaceBeforeRegistrationEnv);

class EmbeddedFont : public testing::Test
{
protected:
    void SetUp() override
    {
        if (CFaceBeforeRegistrationEnv::s_bInstalled)
            GTEST_SKIP() << "precondition: " << testfont::kOcrBFace
                         << " is installed on this machine, so the face seen need not be the program's";
        m_bytes = ResourceBytes(RT_FONT, MAKEINTRESOURCEW(IDR_OCRB_FONT), kLangChinesePrc);
        ASSERT_GT(m_bytes.size(), 12u);
        DWORD count = 0;
        m_registration = AddFontMemResourceEx(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), nullptr, &count);
        ASSERT_NE(m_registration, nullptr);
        EXPECT_EQ(count, 1u);
    }

    void TearDown() override
    {
        if (m_registration)
            RemoveFontMemResourceEx(m_registration);
    }

    std::vector<uint8_t> m_bytes;
    HANDLE m_registration = nullptr;
};

// A screen DC with the embedded face selected at 17 pixels.
class FaceDc
{
public:
    FaceDc() : m_dc(CreateCompatibleDC(nullptr))
    {
        m_font = CreateFontW(-17, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFamily);
        m_old = SelectObject(m_dc, m_font);
    }
    ~FaceDc()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
        DeleteDC(m_dc);
    }
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

}  // namespace

TEST(EmbeddedFontResource, IsTrueTypeOutlinesSfntVersionOne)
{
    std::vector<uint8_t> bytes = ResourceBytes(RT_FONT, MAKEINTRESOURCEW(IDR_OCRB_FONT), kLangChinesePrc);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{0, 1, 0, 0}));
}

TEST_F(EmbeddedFont, EnumeratesAsFixedPitchRegularTrueType)
{
    std::vector<Family> found = EnumerateFamily();
    ASSERT_FALSE(found.empty()) << "the registered face is not listed";
    for (const Family& f : found)
    {
        EXPECT_EQ(f.face, kFamily);
        EXPECT_EQ(f.style, L"Regular");
        EXPECT_TRUE(f.fontType & TRUETYPE_FONTTYPE);
        EXPECT_EQ(f.metrics.tmWeight, FW_NORMAL);
        EXPECT_FALSE(f.metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) << "the bit set means variable pitch";
        EXPECT_EQ(f.metrics.ntmSizeEM, 2048u);
    }
}

TEST_F(EmbeddedFont, CreatedByNameGivesTheEmbeddedFace)
{
    FaceDc dc;
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    EXPECT_STREQ(face, kFamily);

    uint8_t head[54] = {};
    ASSERT_EQ(GetFontData(dc.Get(), Tag('h', 'e', 'a', 'd'), 0, head, sizeof head), sizeof head);
    EXPECT_EQ(head[18] << 8 | head[19], 2048) << "units per em";
    EXPECT_NE(GetFontData(dc.Get(), Tag('g', 'l', 'y', 'f'), 0, nullptr, 0), GDI_ERROR) << "TrueType outlines";
}

TEST_F(EmbeddedFont, CoversPrintableAsciiAtOnePitch)
{
    FaceDc dc;
    std::wstring ascii;
    for (wchar_t c = 0x20; c <= 0x7E; ++c)
        ascii += c;
    std::vector<WORD> glyphs(ascii.size());
    GetGlyphIndicesW(dc.Get(), ascii.c_str(), static_cast<int>(ascii.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    for (size_t i = 0; i < ascii.size(); ++i)
        EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << int(ascii[i]);

    SIZE one{}, number{};
    GetTextExtentPoint32W(dc.Get(), L"0", 1, &one);
    GetTextExtentPoint32W(dc.Get(), L"11010119901231002X", 18, &number);
    EXPECT_EQ(number.cx, 18 * one.cx);
}

TEST(EmbeddedFontResource, DirectoryHasOneEntryNamingTheFont)
{
    std::vector<uint8_t> dir = ResourceBytes(RT_FONTDIR, L"FONTDIR", kLangChinesePrc);
    ASSERT_GT(dir.size(), 4u + 113u);
    EXPECT_EQ(ReadAt<uint16_t>(dir, 0), 1) << "entries";
    EXPECT_EQ(ReadAt<uint16_t>(dir, 2), IDR_OCRB_FONT);
    // The entry ends with the device name and the face name, each NUL-ended.
    std::string tail(dir.begin() + 4 + 113, dir.end());
    EXPECT_EQ(tail, std::string("\0OCR-B 10 BT\0", 13));
}
