// Owners for the GDI objects the record drawing makes: each is deleted, and
// each object selected into a DC is selected out, on every path.
#pragma once

#include <windows.h>

class CGdiObject
{
public:
    explicit CGdiObject(HGDIOBJ h = nullptr) : m_h(h) {}
    ~CGdiObject()
    {
        if (m_h) DeleteObject(m_h);
    }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    HGDIOBJ Get() const { return m_h; }
    explicit operator bool() const { return m_h != nullptr; }

private:
    HGDIOBJ m_h;
};

class CMemoryDC
{
public:
    CMemoryDC() : m_hDC(CreateCompatibleDC(nullptr)) {}
    ~CMemoryDC()
    {
        if (m_hDC) DeleteDC(m_hDC);
    }
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;
    operator HDC() const { return m_hDC; }

private:
    HDC m_hDC;
};

class CSelectGuard
{
public:
    CSelectGuard(HDC dc, HGDIOBJ obj) : m_hDC(dc), m_hOld(SelectObject(dc, obj)) {}
    ~CSelectGuard() { SelectObject(m_hDC, m_hOld); }
    CSelectGuard(const CSelectGuard&) = delete;
    CSelectGuard& operator=(const CSelectGuard&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};
