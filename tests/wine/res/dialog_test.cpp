// The main window's extended dialog template, field by field.
#include "res/resource.h"
#include "res_module.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace
{

// Reads an extended dialog template in order.
class TemplateReader
{
public:
    explicit TemplateReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    uint16_t Word() { return Next<uint16_t>(); }
    uint32_t Dword() { return Next<uint32_t>(); }
    int16_t Short() { return Next<int16_t>(); }
    uint8_t Byte() { return Next<uint8_t>(); }
    void AlignDword() { m_pos = (m_pos + 3) & ~size_t(3); }
    size_t Position() const { return m_pos; }

    // A string-or-ordinal field: "#n" for an ordinal, else the text.
    std::wstring StringOrOrdinal()
    {
        if (ReadAt<uint16_t>(m_bytes, m_pos) == 0xFFFF)
        {
            m_pos += 2;
            return L"#" + std::to_wstring(Word());
        }
        std::wstring text;
        for (uint16_t c = Word(); c != 0 && m_pos <= m_bytes.size(); c = Word())
            text += static_cast<wchar_t>(c);
        return text;
    }

private:
    template <typename T>
    T Next()
    {
        T value = ReadAt<T>(m_bytes, m_pos);
        m_pos += sizeof(T);
        return value;
    }

    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
};

struct Header
{
    uint16_t version, signature;
    uint32_t helpId, exStyle, style;
    uint16_t count;
    int16_t x, y, cx, cy;
    std::wstring menu, windowClass, title;
    uint16_t points, weight;
    uint8_t italic, charset;
    std::wstring face;
};

Header ReadHeader(TemplateReader& r)
{
    Header h{};
    h.version = r.Word();
    h.signature = r.Word();
    h.helpId = r.Dword();
    h.exStyle = r.Dword();
    h.style = r.Dword();
    h.count = r.Word();
    h.x = r.Short(), h.y = r.Short(), h.cx = r.Short(), h.cy = r.Short();
    h.menu = r.StringOrOrdinal();
    h.windowClass = r.StringOrOrdinal();
    h.title = r.StringOrOrdinal();
    h.points = r.Word();
    h.weight = r.Word();
    h.italic = r.Byte();
    h.charset = r.Byte();
    h.face = r.StringOrOrdinal();
    return h;
}

struct Control
{
    uint32_t id;
    const wchar_t* windowClass;  // predefined classes are stored by number
    uint32_t style;
    uint32_t exStyle;
    const wchar_t* text;
    int16_t x, y, cx, cy;
};

constexpr uint32_t kButton = 0x5001000B;  // WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_OWNERDRAW
constexpr uint32_t kStatic = 0x50020000;  // WS_CHILD|WS_VISIBLE|WS_GROUP|SS_LEFT
constexpr uint32_t kTransparent = WS_EX_TRANSPARENT;

// Creation, painting and tab order.
const Control kControls[] = {
    {IDC_BTN_PRINT, L"#128", kButton, 0, L"", 241, 337, 72, 70},
    {IDC_BTN_SAVE, L"#128", kButton, 0, L"Button1", 313, 337, 58, 70},
    {IDC_BTN_QUERY, L"#128", kButton, 0, L"Button1", 371, 337, 58, 70},
    {IDC_BTN_EXIT, L"#128", kButton, 0, L"Button1", 429, 337, 58, 70},
    {IDC_READER_STATE, L"#130", kStatic, kTransparent, L"", 26, 349, 105, 20},
    {IDC_MESSAGE, L"#130", kStatic, kTransparent, L"", 8, 383, 211, 28},
    {IDC_NAME, L"#130", kStatic, 0, L"", 22, 35, 68, 14},
    {IDC_SEX, L"#130", kStatic, 0, L"", 20, 59, 68, 14},
    {IDC_BIRTH_YEAR, L"#130", kStatic, 0, L"", 21, 88, 51, 14},
    {IDC_ADDRESS, L"#130", kStatic, 0, L"", 19, 113, 183, 47},
    {IDC_ID_NUMBER, L"#130", kStatic, 0, L"", 83, 173, 68, 14},
    {IDC_NATION, L"#130", kStatic, 0, L"", 100, 55, 37, 14},
    {IDC_BIRTH_MONTH, L"#130", kStatic, 0, L"", 97, 89, 32, 14},
    {IDC_ISSUER, L"#130", kStatic, 0, L"", 324, 124, 68, 14},
    {IDC_VALIDITY, L"#130", kStatic, 0, L"", 321, 148, 68, 14},
    {IDC_BIRTH_DAY, L"#130", kStatic, 0, L"", 154, 89, 32, 14},
    {IDC_PHOTO, L"#130", kStatic, 0, L"", 210, 35, 75, 93},
};

class MainDialogTemplate : public testing::Test
{
protected:
    void SetUp() override
    {
        m_bytes = ResourceBytes(RT_DIALOG, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), kLangChinesePrc);
        ASSERT_FALSE(m_bytes.empty());
    }

    std::vector<uint8_t> m_bytes;
};

}  // namespace

TEST_F(MainDialogTemplate, HeaderStylesAndFont)
{
    TemplateReader r(m_bytes);
    Header h = ReadHeader(r);
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(h.signature, 0xFFFF) << "an extended template";
    EXPECT_EQ(h.helpId, 0u);
    EXPECT_EQ(h.exStyle, 0x00040000u) << "WS_EX_APPWINDOW only";
    // WS_POPUP|WS_VISIBLE|DS_SETFONT|DS_FIXEDSYS: no caption, border or
    // system menu, and no WS_CLIPCHILDREN.
    EXPECT_EQ(h.style, 0x90000048u);
    EXPECT_EQ(h.count, 17);
    EXPECT_EQ((std::vector<int16_t>{h.x, h.y, h.cx, h.cy}), (std::vector<int16_t>{0, 0, 524, 429}));
    EXPECT_EQ(h.menu, L"");
    EXPECT_EQ(h.windowClass, L"");
    EXPECT_EQ(h.title, L"");
    EXPECT_EQ(h.points, 9);
    EXPECT_EQ(h.weight, 0);
    EXPECT_EQ(h.italic, 0);
    EXPECT_EQ(h.charset, DEFAULT_CHARSET);
    EXPECT_EQ(h.face, L"MS Shell Dlg");
}

TEST_F(MainDialogTemplate, SeventeenControlsInOrder)
{
    TemplateReader r(m_bytes);
    ReadHeader(r);
    for (const Control& c : kControls)
    {
        SCOPED_TRACE(testing::Message() << "control " << c.id);
        r.AlignDword();
        EXPECT_EQ(r.Dword(), 0u);  // help number
        EXPECT_EQ(r.Dword(), c.exStyle);
        EXPECT_EQ(r.Dword(), c.style);
        int16_t x = r.Short(), y = r.Short(), cx = r.Short(), cy = r.Short();
        EXPECT_EQ((std::vector<int16_t>{x, y, cx, cy}), (std::vector<int16_t>{c.x, c.y, c.cx, c.cy}));
        ASSERT_EQ(r.Dword(), c.id);
        EXPECT_EQ(r.StringOrOrdinal(), c.windowClass);
        EXPECT_EQ(r.StringOrOrdinal(), c.text);
        EXPECT_EQ(r.Word(), 0);  // no creation data
    }
    EXPECT_EQ(r.Position(), m_bytes.size()) << "nothing after the seventeenth control";
}
