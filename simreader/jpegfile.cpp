#include "jpegfile.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <vector>

#include "winfs.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace
{

// GDI+ for the length of one save: starting it from DllMain is not allowed,
// and a save is rare enough not to keep it running.
class CGdiplusSession
{
public:
    CGdiplusSession()
    {
        GdiplusStartupInput input;
        m_bOk = GdiplusStartup(&m_token, &input, nullptr) == Ok;
    }
    ~CGdiplusSession()
    {
        if (m_bOk)
            GdiplusShutdown(m_token);
    }
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;
    explicit operator bool() const { return m_bOk; }

private:
    ULONG_PTR m_token = 0;
    bool m_bOk = false;
};

bool FindEncoder(const wchar_t* mime, CLSID& clsid)
{
    UINT count = 0, bytes = 0;
    if (GdipGetImageEncodersSize(&count, &bytes) != Ok || bytes == 0)
        return false;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GdipGetImageEncoders(count, bytes, codecs) != Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
    {
        if (lstrcmpiW(codecs[i].MimeType, mime) == 0)
        {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

class CGpBitmap
{
public:
    CGpBitmap() = default;
    ~CGpBitmap()
    {
        if (m_p)
            GdipDisposeImage(m_p);
    }
    CGpBitmap(const CGpBitmap&) = delete;
    CGpBitmap& operator=(const CGpBitmap&) = delete;
    GpBitmap** Out() { return &m_p; }
    GpBitmap* Get() const { return m_p; }

private:
    GpBitmap* m_p = nullptr;
};

// EncoderQuality, spelled out: the SDK's GUID object needs a library that
// mingw does not always ship.
const GUID kEncoderQuality = {0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};

// The encoded file in `bytes`; false if GDI+ could not encode it.
bool EncodeToMemory(GpBitmap* pBitmap, const CLSID& encoder, const EncoderParameters& params,
                    std::vector<uint8_t>& bytes)
{
    IStream* pStream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &pStream)))
        return false;
    HGLOBAL hMem = nullptr;
    STATSTG stat{};
    if (GdipSaveImageToStream(pBitmap, pStream, &encoder, &params) == Ok &&
        SUCCEEDED(GetHGlobalFromStream(pStream, &hMem)) && SUCCEEDED(pStream->Stat(&stat, STATFLAG_NONAME)))
    {
        if (const auto* p = static_cast<const uint8_t*>(GlobalLock(hMem)))
        {
            bytes.assign(p, p + stat.cbSize.QuadPart);
            GlobalUnlock(hMem);
        }
    }
    pStream->Release();
    return !bytes.empty();
}

}  // namespace

bool SaveJpeg(const void* bits, int width, int height, int stride, const std::wstring& path)
{
    CGdiplusSession session;
    CLSID jpeg;
    if (!session || !FindEncoder(L"image/jpeg", jpeg))
        return false;
    // Declared after the session: disposed of before GDI+ shuts down.
    CGpBitmap bitmap;
    if (GdipCreateBitmapFromScan0(width, height, stride, PixelFormat32bppRGB,
                                  static_cast<BYTE*>(const_cast<void*>(bits)), bitmap.Out()) != Ok)
        return false;
    ULONG quality = 90;
    EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0].Guid = kEncoderQuality;
    params.Parameter[0].Type = EncoderParameterValueTypeLong;
    params.Parameter[0].NumberOfValues = 1;
    params.Parameter[0].Value = &quality;
    // Encoded in memory, then written whole under a temporary name and
    // renamed, as the photo is: a reader of the old record never sees half
    // a file, and a moment's hold on it by another process is waited out.
    std::vector<uint8_t> bytes;
    return EncodeToMemory(bitmap.Get(), jpeg, params, bytes) && WriteFileAtomic(path, bytes);
}
