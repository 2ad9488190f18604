// GDI objects and device contexts, each owning its handle for its lifetime.
//
// The owners and guards (CGdiObject, CDC and its kinds, CSelectGuard) are
// inline, so that the simulated reader DLL can use them without the
// framework library; only CFont and CBitmap, which the program alone uses,
// have code in afxgdi.cpp.
#pragma once

#include <windows.h>

class CGdiObject
{
public:
    // Owns hObject (null: nothing yet).
    explicit CGdiObject(HGDIOBJ hObject = nullptr) : m_hObject(hObject) {}
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() { DeleteObject(); }

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL DeleteObject()
    {
        const BOOL bDeleted = m_hObject && ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return bDeleted;
    }

protected:
    // Takes ownership of hObject, deleting the object held before.
    BOOL Attach(HGDIOBJ hObject)
    {
        DeleteObject();
        m_hObject = hObject;
        return hObject != nullptr;
    }
    HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject
{
public:
    // nPointSize is in tenths of a point; the height follows the screen's
    // vertical DPI.
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName);
};

class CBitmap : public CGdiObject
{
public:
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitmap) const;
};

// A device context. Constructed from a handle it only borrows it; after
// CreateCompatibleDC it owns the memory context and deletes it.
class CDC
{
public:
    CDC() = default;
    explicit CDC(HDC hDC) : m_hDC(hDC) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() { DeleteDC(); }

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL CreateCompatibleDC(HDC hDC)
    {
        DeleteDC();
        m_hDC = ::CreateCompatibleDC(hDC);
        m_bOwned = m_hDC != nullptr;
        return m_bOwned;
    }

    int SetStretchBltMode(int nMode) { return ::SetStretchBltMode(m_hDC, nMode); }
    COLORREF SetTextColor(COLORREF cr) { return ::SetTextColor(m_hDC, cr); }
    int SetBkMode(int nMode) { return ::SetBkMode(m_hDC, nMode); }
    BOOL BitBlt(int x, int y, int cx, int cy, HDC hSrc, int xSrc, int ySrc, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, cx, cy, hSrc, xSrc, ySrc, rop);
    }
    BOOL StretchBlt(int x, int y, int cx, int cy, HDC hSrc, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, cx, cy, hSrc, xSrc, ySrc, cxSrc, cySrc, rop);
    }

protected:
    HDC m_hDC = nullptr;

private:
    void DeleteDC()
    {
        if (m_bOwned)
            ::DeleteDC(m_hDC);
        m_hDC = nullptr;
        m_bOwned = false;
    }
    bool m_bOwned = false;
};

// The client-area context of a window, released again on scope exit.
class CClientDC : public CDC
{
public:
    explicit CClientDC(HWND hWnd) : CDC(::GetDC(hWnd)), m_hWnd(hWnd) {}
    ~CClientDC() override
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
        m_hDC = nullptr;
    }

private:
    HWND m_hWnd;
};

// BeginPaint / EndPaint for one WM_PAINT.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(HWND hWnd) : m_hWnd(hWnd) { m_hDC = ::BeginPaint(hWnd, &m_ps); }
    ~CPaintDC() override
    {
        ::EndPaint(m_hWnd, &m_ps);
        m_hDC = nullptr;
    }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps{};
};

// Selects an object into a context and selects the previous one back on
// scope exit, so that no GDI object stays selected past its use.
class CSelectGuard
{
public:
    CSelectGuard(HDC hDC, HGDIOBJ hObject) : m_hDC(hDC), m_hOld(hObject ? ::SelectObject(hDC, hObject) : nullptr) {}
    CSelectGuard(const CSelectGuard&) = delete;
    CSelectGuard& operator=(const CSelectGuard&) = delete;
    ~CSelectGuard()
    {
        if (m_hOld && m_hOld != HGDI_ERROR)
            ::SelectObject(m_hDC, m_hOld);
    }
    // False when the object could not be selected (for instance no object).
    bool Selected() const { return m_hOld && m_hOld != HGDI_ERROR; }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};
