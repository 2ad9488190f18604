/*
 * Puts the picture a card calls for into zp.bmp beside the program and hands the same picture back
 * as pixels for the record image. PlacePhoto acts on the photo's kind; pictures from disk come
 * back through LoadBmpFile, which checks the raw bytes before the system's loader opens the path.
 * Both report failure by their result: PlacePhoto with false and a text, LoadBmpFile with an empty
 * image.
 */
#include "photofile.h"

#include <windows.h>

#include "gdiowner.h"
#include "portrait.h"
#include "winfs.h"
#include "wintext.h"

std::wstring PhotoPath()
{
    return ModuleDir(nullptr) + L"\\zp.bmp";
}

bool PlacePhoto(const sim::Card& card, const std::wstring& baseDir, sim::Image& shown, std::wstring& error)
{
    const std::wstring target = PhotoPath();
    shown = sim::Image();
    switch (card.photo.kind)
    {
    case sim::Photo::kNone:
        DeleteFileW(target.c_str());
        return true;
    case sim::Photo::kKeep:
        shown = LoadBmpFile(target);
        return true;
    case sim::Photo::kFile: {
        const std::wstring source = ResolvePath(baseDir, sim::ToWide(card.photo.file));
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(source, bytes))
        {
            error = L"cannot read photo file " + source;
            return false;
        }
        // A file that LoadBmpFile turns down leaves `shown` empty, yet its bytes are still copied
        // unchanged and the call can succeed.
        shown = LoadBmpFile(source);
        if (WriteFileAtomic(target, bytes))
            return true;
        break;
    }
    case sim::Photo::kPortrait:
        shown = sim::DrawPortrait(sim::PortraitPreset(sim::PortraitIndexFor(card)));
        if (WriteFileAtomic(target, sim::EncodeBmp24(shown)))
            return true;
        break;
    }
    error = L"cannot write " + target;
    return false;
}

sim::Image LoadBmpFile(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes) || !sim::IsWholeUncompressedBmp(bytes))
        return {};
    const sim::CGdiOwner<HBITMAP> bitmap(static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    BITMAP bm{};
    if (!bitmap.Get() || !GetObjectW(bitmap.Get(), sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = -bm.bmHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel a row needs no padding, so width times height entries hold the whole
    // picture in the order of Image::pixels.
    std::vector<RGBQUAD> bits(size_t(bm.bmWidth) * bm.bmHeight);
    const sim::CMemoryDC dc;  // GetDIBits wants a DC; the bitmap is never selected into it
    // GetDIBits returns the number of rows copied; fewer than the full height counts as failure.
    if (!dc.Get() ||
        GetDIBits(dc.Get(), bitmap.Get(), 0, bm.bmHeight, bits.data(), &info, DIB_RGB_COLORS) != bm.bmHeight)
        return {};
    sim::Image image(bm.bmWidth, bm.bmHeight);
    for (size_t i = 0; i < bits.size(); ++i)
        image.pixels[i] = {bits[i].rgbRed, bits[i].rgbGreen, bits[i].rgbBlue};
    return image;
}
