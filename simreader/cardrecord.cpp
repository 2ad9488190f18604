/*
 * Turns a card and its photo into one page of 32-bit pixels. DrawCardRecord has the base image
 * painted from the photo, copies it into a bitmap GDI can draw on, lets CRecordPainter print the
 * texts over it, and copies the result out. The painter makes its fixed fonts once and places the
 * card's texts by millimetre offsets from the box of each face. Labels go straight to Put, while
 * most values go through PutFitted or Address, which try smaller fonts until the text fits or a
 * size limit is reached.
 */
#include "cardrecord.h"

#include <windows.h>

#include <string>
#include <vector>

#include "gdiowner.h"
#include "record.h"
#include "simtexts.h"
#include "wintext.h"

namespace
{

using sim::Mm;

// Tried in turn; the first face installed wins (Wine has WenQuanYi).
const wchar_t* const kTextFaces[] = {L"WenQuanYi Zen Hei", L"Microsoft YaHei", L"SimHei", L"SimSun", nullptr};
const wchar_t* const kNumberFaces[] = {L"OCR-B 10 BT", L"WenQuanYi Zen Hei Mono", L"Consolas", L"Courier New", nullptr};

const COLORREF kLabelColour = RGB(40, 100, 170);
const COLORREF kValueColour = RGB(20, 20, 24);

int CALLBACK OnFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration: one match is enough to know that the face is installed.
    return 0;
}

// Empty when none is installed: the font mapper then picks a CJK face.
std::wstring PickFace(HDC dc, const wchar_t* const* faces)
{
    // The closing nullptr of the face list is what ends this loop.
    for (; *faces; ++faces)
    {
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(lf.lfFaceName, *faces, LF_FACESIZE);
        bool found = false;
        EnumFontFamiliesExW(dc, &lf, OnFontFound, reinterpret_cast<LPARAM>(&found), 0);
        if (found)
            return *faces;
    }
    return L"";
}

// The minus sign makes px the height of the characters themselves, without internal leading. The
// caller owns the font; if none can be made, the null handle makes CSelectGuard leave the
// context's current font in place.
HFONT MakeFont(const std::wstring& face, int px, int weight = FW_NORMAL)
{
    return CreateFontW(-px, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// An absent value becomes an empty string and prints nothing. Padding is trimmed before the text
// is measured, or a space-padded name would shrink for no visible reason.
std::wstring Value(const sim::Card& card, sim::Prop prop)
{
    return card[prop] ? sim::ToWide(sim::TrimSpaces(*card[prop])) : std::wstring();
}

// A value printed in `face` at `px` pixels, or smaller when it would pass
// its room.
struct Style
{
    // A reference, so the string must outlive the Style; the painter passes its own members.
    const std::wstring& face;
    int px;
    int weight = FW_NORMAL;
    int extra = 0;  // spacing between characters
};

class CRecordPainter
{
public:
    explicit CRecordPainter(HDC dc);
    void Front(const sim::Card& card);
    void Back(const sim::Card& card);
    void Caption();

private:
    // `text` with its baseline at (x, y) in pixels of the page.
    void Put(HFONT font, COLORREF colour, int x, int y, const std::wstring& text, UINT align = TA_LEFT, int extra = 0);
    // A value in at most `width` pixels: a long one shrinks down to 60 % of
    // its size, as a card printer fits it (a name must not run into the photo).
    void PutFitted(const Style& style, int x, int y, const std::wstring& text, int width);
    int Width(HFONT font, const std::wstring& text, int extra = 0);
    std::vector<std::wstring> Wrap(HFONT font, const std::wstring& text, int width);
    void Address(const std::wstring& text, int x, int y);

    HDC m_hDC;
    // Declared before the fonts because members are initialised in this order and MakeFont reads
    // m_strFace.
    std::wstring m_strFace, m_strNumberFace;
    sim::CGdiOwner<HFONT> m_label, m_value, m_country, m_title, m_small;
};

CRecordPainter::CRecordPainter(HDC dc)
    : m_hDC(dc), m_strFace(PickFace(dc, kTextFaces)), m_strNumberFace(PickFace(dc, kNumberFaces)),
      m_label(MakeFont(m_strFace, 21)), m_value(MakeFont(m_strFace, 25)), m_country(MakeFont(m_strFace, 34, FW_BOLD)),
      m_title(MakeFont(m_strFace, 54, FW_BOLD)), m_small(MakeFont(m_strFace, 16))
{
    // The texts go over the painted base, which an opaque background would cover in boxes.
    SetBkMode(dc, TRANSPARENT);
}

void CRecordPainter::Put(HFONT font, COLORREF colour, int x, int y, const std::wstring& text, UINT align, int extra)
{
    sim::CSelectGuard select(m_hDC, font);
    SetTextColor(m_hDC, colour);
    SetTextAlign(m_hDC, align | TA_BASELINE | TA_NOUPDATECP);
    SetTextCharacterExtra(m_hDC, extra);
    TextOutW(m_hDC, x, y, text.c_str(), int(text.size()));
}

// Measures with the spacing that Put will draw with; both need the same `extra`, or the fit is
// wrong.
int CRecordPainter::Width(HFONT font, const std::wstring& text, int extra)
{
    sim::CSelectGuard select(m_hDC, font);
    SetTextCharacterExtra(m_hDC, extra);
    SIZE size{};
    GetTextExtentPoint32W(m_hDC, text.c_str(), int(text.size()), &size);
    return size.cx;
}

void CRecordPainter::PutFitted(const Style& style, int x, int y, const std::wstring& text, int width)
{
    for (int px = style.px;; --px)
    {
        const sim::CGdiOwner<HFONT> font(MakeFont(style.face, px, style.weight));
        // At the floor the text is drawn without measuring, even if still too wide, which also
        // ends the loop. For 25 pixels the floor is 25 * 3 / 5 = 15, so 25 down to 16 are measured
        // and 15 is taken as it is.
        if (px > style.px * 3 / 5 && Width(font.Get(), text, style.extra) > width)
            continue;
        Put(font.Get(), kValueColour, x, y, text, TA_LEFT, style.extra);
        return;
    }
}

// Broken between any two characters, as the card breaks an address.
std::vector<std::wstring> CRecordPainter::Wrap(HFONT font, const std::wstring& text, int width)
{
    // Starting with one empty line keeps back() valid and gives empty text one line, so Address
    // can subtract 1 from the count.
    std::vector<std::wstring> lines(1);
    for (const wchar_t c : text)
    {
        if (!lines.back().empty() && Width(font, lines.back() + c) > width)
            lines.emplace_back();
        lines.back() += c;
    }
    return lines;
}

// In the room beside the photo and above the number: three lines at full
// size; a longer address is printed smaller, and what still does not fit is
// left out rather than drawn over the number.
void CRecordPainter::Address(const std::wstring& text, int x, int y)
{
    const int room = Mm(12.0), width = Mm(36.0);  // first to last baseline; line width
    for (int px = 25;; px -= 2)
    {
        const sim::CGdiOwner<HFONT> font(MakeFont(m_strFace, px));
        // Line spacing is 1.38 times the size, rounded down: 34 pixels at 25, 20 at 15. Four lines
        // at 25 thus need 3 * 34 = 102 pixels of room.
        const int step = px * 138 / 100;
        const std::vector<std::wstring> lines = Wrap(font.Get(), text, width);
        // Sizes run 25, 23, 21, 19, 17, 15, with the text wrapped anew at each, since smaller type
        // fits more characters on a line; 15 is accepted whatever its height.
        if (px > 15 && int(lines.size() - 1) * step > room)
            continue;
        for (size_t i = 0; i < lines.size() && int(i) * step <= room; ++i)
            Put(font.Get(), kValueColour, x, y + int(i) * step, lines[i]);
        return;
    }
}

void CRecordPainter::Front(const sim::Card& card)
{
    const int x0 = sim::kFrontBox.x, y0 = sim::kFrontBox.y;
    const auto label = m_label.Get(), value = m_value.Get();
    auto X = [x0](double mm) { return x0 + Mm(mm); };
    auto Y = [y0](double mm) { return y0 + Mm(mm); };
    const int photoLeft = sim::PhotoBox().x - Mm(1.5);
    const Style plain{m_strFace, 25};
    Put(label, kLabelColour, X(6.5), Y(10.5), simtext::kName);
    PutFitted({m_strFace, 28, FW_BOLD}, X(17), Y(10.5), Value(card, sim::kName), photoLeft - X(17));
    Put(label, kLabelColour, X(6.5), Y(17.5), simtext::kSex);
    PutFitted(plain, X(17), Y(17.5), Value(card, sim::kSex), X(27.5) - X(17));
    Put(label, kLabelColour, X(28.5), Y(17.5), simtext::kNation);
    PutFitted(plain, X(38.5), Y(17.5), Value(card, sim::kNation), photoLeft - X(38.5));
    Put(label, kLabelColour, X(6.5), Y(24.5), simtext::kBirth);
    sim::BirthParts birth;
    // A date that splits is printed as year, month and day between their labels; one that does not
    // is printed whole in the other branch.
    if (card[sim::kBirthDay] && sim::SplitBirthDay(sim::TrimSpaces(*card[sim::kBirthDay]), birth))
    {
        Put(value, kValueColour, X(17), Y(24.5), sim::ToWide(birth.year));
        Put(label, kLabelColour, X(26.5), Y(24.5), simtext::kYear);
        // Right-aligned to end half a millimetre before the month label, however many digits there
        // are; the day is placed likewise.
        Put(value, kValueColour, X(34.5), Y(24.5), sim::ToWide(birth.month), TA_RIGHT);
        Put(label, kLabelColour, X(35), Y(24.5), simtext::kMonth);
        Put(value, kValueColour, X(43), Y(24.5), sim::ToWide(birth.day), TA_RIGHT);
        Put(label, kLabelColour, X(43.5), Y(24.5), simtext::kDay);
    }
    else
    {
        PutFitted(plain, X(17), Y(24.5), Value(card, sim::kBirthDay), photoLeft - X(17));
    }
    Put(label, kLabelColour, X(6.5), Y(31.5), simtext::kAddress);
    Address(Value(card, sim::kAddress), X(17), Y(31.5));
    Put(label, kLabelColour, X(6.5), Y(48.5), simtext::kIdNumber);
    PutFitted({m_strNumberFace, 29, FW_BOLD, 4}, X(27), Y(48.5), Value(card, sim::kIdNum), X(82) - X(27));
}

void CRecordPainter::Back(const sim::Card& card)
{
    const int x0 = sim::kBackBox.x, y0 = sim::kBackBox.y;
    const auto label = m_label.Get();
    auto X = [x0](double mm) { return x0 + Mm(mm); };
    auto Y = [y0](double mm) { return y0 + Mm(mm); };
    const Style plain{m_strFace, 25};
    Put(m_country.Get(), kValueColour, X(52), Y(13), simtext::kCountry, TA_CENTER, 8);
    Put(m_title.Get(), kValueColour, X(52), Y(25.5), simtext::kCardTitle, TA_CENTER, 18);
    Put(label, kValueColour, X(13), Y(41.5), simtext::kIssuer);
    PutFitted(plain, X(29), Y(41.5), Value(card, sim::kIssuer), X(82) - X(29));
    Put(label, kValueColour, X(13), Y(48.5), simtext::kValidity);
    const std::u16string start = card[sim::kUseLifeStart].value_or(u""), end = card[sim::kUseLifeEnd].value_or(u"");
    PutFitted(plain, X(29), Y(48.5), sim::ToWide(sim::ValidityText(start, end)), X(82) - X(29));
}

void CRecordPainter::Caption()
{
    Put(m_small.Get(), RGB(150, 150, 150), sim::kPageW / 2, sim::kPageH - 22, simtext::kCaption, TA_CENTER);
}

}  // namespace

bool DrawCardRecord(const sim::Card& card, const sim::Image& photo, std::vector<uint32_t>& pixels)
{
    const sim::Image base = sim::PaintRecordBase(photo);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = sim::kPageW;
    info.bmiHeader.biHeight = -sim::kPageH;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns the memory behind `bits`, so the pixels have to be copied out before it goes
    // out of scope.
    const sim::CGdiOwner<HBITMAP> dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const sim::CMemoryDC dc;
    // On failure `pixels` is left as it was.
    if (!dib.Get() || !dc.Get())
        return false;
    auto* out = static_cast<uint32_t*>(bits);
    // At 32 bits a row has no padding, so index i is the same pixel in both. Red goes to the third
    // byte: (1, 2, 3) becomes 0x00010203. The base must not hold more pixels than the page.
    for (size_t i = 0; i < base.pixels.size(); ++i)
    {
        const sim::Rgb c = base.pixels[i];
        out[i] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    {
        sim::CSelectGuard select(dc.Get(), dib.Get());
        CRecordPainter painter(dc.Get());
        painter.Front(card);
        painter.Back(card);
        painter.Caption();
    }
    // GDI may batch drawing calls; without the flush the last texts could be missing from the
    // memory read next.
    GdiFlush();
    pixels.assign(out, out + base.pixels.size());
    return true;
}
