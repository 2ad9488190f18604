// Owners of the GDI objects and device contexts the simulated library
// makes, and a guard for what it selects into a context. Its own, small:
// the library stands for a maker's and uses nothing of the program's
// framework.
#pragma once

#include <windows.h>

namespace sim
{

// A GDI object (font, bitmap) deleted with its owner; null owns nothing.
template <class THandle>
class CGdiOwner
{
public:
    explicit CGdiOwner(THandle hObject) : m_hObject(hObject) {}
    CGdiOwner(const CGdiOwner&) = delete;
    CGdiOwner& operator=(const CGdiOwner&) = delete;
    ~CGdiOwner()
    {
        if (m_hObject)
            ::DeleteObject(m_hObject);
    }
    THandle Get() const { return m_hObject; }

private:
    THandle m_hObject;
};

// A memory context compatible with the screen, deleted with its owner.
class CMemoryDC
{
public:
    CMemoryDC() : m_hDC(::CreateCompatibleDC(nullptr)) {}
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;
    ~CMemoryDC()
    {
        if (m_hDC)
            ::DeleteDC(m_hDC);
    }
    HDC Get() const { return m_hDC; }

private:
    HDC m_hDC;
};

// Selects an object into a context and the previous one back on scope
// exit, so that nothing is deleted while still selected.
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

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

}  // namespace sim
