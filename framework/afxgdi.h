// GDI objects and device contexts, each owning its handle for its lifetime.
//
// The owners and guards (CGdiObject, CDC and its kinds, CSelectGuard) are
// inline; only CFont and CBitmap have code in afxgdi.cpp.
//
// Each module counts the GDI objects and device contexts its owners hold
// (an atomic add when a handle is taken or given back): a leak in our own
// code shows there even where the system reports no GDI counts, as Wine
// does. The program's figures are read through AfxGetLiveGdiCounts.
#pragma once

#include <windows.h>

#include <atomic>

struct AfxLiveGdiCounts
{
    std::atomic<long> nObjects{0};  // held by CGdiObject owners
    std::atomic<long> nDCs{0};      // held by CDC and its kinds, borrowed ones too
};
inline AfxLiveGdiCounts g_afxLiveGdi;

// This module's live counts; exported by the program, where a test that
// watches it from inside finds it.
extern "C" __declspec(dllexport) void AfxGetLiveGdiCounts(LONG* pnObjects, LONG* pnDCs);

class CGdiObject
{
public:
    // Owns hObject (null: nothing yet).
    explicit CGdiObject(HGDIOBJ hObject = nullptr) : m_hObject(hObject)
    {
        if (hObject)
            ++g_afxLiveGdi.nObjects;
    }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() { DeleteObject(); }

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Deletes the object if owned; a borrowed one is only let go.
    BOOL DeleteObject()
    {
        const BOOL bDeleted = m_hObject && m_bOwned && ::DeleteObject(m_hObject);
        if (m_hObject && m_bOwned)
            --g_afxLiveGdi.nObjects;
        m_hObject = nullptr;
        m_bOwned = true;
        return bDeleted;
    }

protected:
    // Takes ownership of hObject, deleting the object held before.
    BOOL Attach(HGDIOBJ hObject)
    {
        DeleteObject();
        m_hObject = hObject;
        if (hObject)
            ++g_afxLiveGdi.nObjects;
        return hObject != nullptr;
    }
    // Holds hObject without owning it: its owner deletes it, and must not
    // do so while this object still holds it.
    void Borrow(HGDIOBJ hObject)
    {
        DeleteObject();
        m_hObject = hObject;
        m_bOwned = false;
    }
    HGDIOBJ m_hObject = nullptr;

private:
    bool m_bOwned = true;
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
    // The image other holds, borrowed (see Borrow); FALSE when it holds none.
    BOOL Share(const CBitmap& other)
    {
        Borrow(other.m_hObject);
        return m_hObject != nullptr;
    }
    int GetBitmap(BITMAP* pBitmap) const;
};

// A device context. Constructed from a handle it only borrows it; after
// CreateCompatibleDC it owns the memory context and deletes it.
class CDC
{
public:
    CDC() = default;
    explicit CDC(HDC hDC) { SetHdc(hDC); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() { DeleteDC(); }

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL CreateCompatibleDC(HDC hDC)
    {
        DeleteDC();
        SetHdc(::CreateCompatibleDC(hDC));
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
    // Every change of the handle goes through here, for the live count.
    void SetHdc(HDC hDC)
    {
        g_afxLiveGdi.nDCs += (hDC != nullptr) - (m_hDC != nullptr);
        m_hDC = hDC;
    }

private:
    void DeleteDC()
    {
        if (m_bOwned)
            ::DeleteDC(m_hDC);
        SetHdc(nullptr);
        m_bOwned = false;
    }
    HDC m_hDC = nullptr;
    bool m_bOwned = false;
};

// The client-area context of a window, released again on scope exit.
class CClientDC : public CDC
{
public:
    explicit CClientDC(HWND hWnd) : CDC(::GetDC(hWnd)), m_hWnd(hWnd) {}
    ~CClientDC() override
    {
        if (GetSafeHdc())
            ::ReleaseDC(m_hWnd, GetSafeHdc());
        SetHdc(nullptr);
    }

private:
    HWND m_hWnd;
};

// BeginPaint / EndPaint for one WM_PAINT.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(HWND hWnd) : m_hWnd(hWnd) { SetHdc(::BeginPaint(hWnd, &m_ps)); }
    ~CPaintDC() override
    {
        ::EndPaint(m_hWnd, &m_ps);
        SetHdc(nullptr);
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
