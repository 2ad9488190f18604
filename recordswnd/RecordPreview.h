// The selected record's image, scaled to fit the preview with its
// proportions kept. Decoded once per record and drawn once per size; the
// file is read whole and closed again, so that it can be deleted or
// replaced while it is shown.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "framework/afxgdi.h"

struct IStream;
namespace Gdiplus
{
class GpImage;
}

class CRecordPreview
{
public:
    CRecordPreview();
    ~CRecordPreview();
    CRecordPreview(const CRecordPreview&) = delete;
    CRecordPreview& operator=(const CRecordPreview&) = delete;

    // The image to show; an empty path, or a file that is no picture, shows none.
    void Load(const std::wstring& strPath);
    const std::wstring& Path() const { return m_strPath; }
    // Paints rc of hDC: the image centred on the window colour.
    void Draw(HDC hDC, const RECT& rc);

private:
    void Release();
    bool Render(HDC hDC, int cx, int cy);

    std::wstring m_strPath;
    IStream* m_pStream = nullptr;
    Gdiplus::GpImage* m_pImage = nullptr;
    CBitmap m_bmpScaled;  // the image drawn at m_size
    SIZE m_size{};
};
