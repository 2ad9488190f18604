// The main window's context menu (设置…, 关于 Karovex…) and the about box.
#pragma once

#include "framework/afxwin.h"

class CDeskMenu
{
public:
    CDeskMenu() = default;
    CDeskMenu(const CDeskMenu&) = delete;
    CDeskMenu& operator=(const CDeskMenu&) = delete;
    ~CDeskMenu();

    // bSettings: FALSE greys 设置… (no bridge to set). FALSE when the menu
    // could not be made.
    BOOL Create(BOOL bSettings);
    HMENU GetSafeHandle() const { return m_hMenu; }
    // Runs the menu at ptScreen; the command chosen (ID_KX_*), or 0.
    UINT Track(HWND hOwner, POINT ptScreen) const;

private:
    HMENU m_hMenu = nullptr;
};

// Where a WM_CONTEXTMENU opens its menu: at the mouse, or, from the
// keyboard (lParam -1), at the focused control of the window, else at the
// window's top left.
POINT ContextMenuPoint(HWND hWnd, LPARAM lParam);
// TRUE for the keys that ask for a context menu: Shift+F10 and the menu key.
BOOL IsContextMenuKey(const MSG& msg);

// The about box's lines: the program's name, its version from the version
// block of hModule, and what the desk bridge does.
CString AboutText(HMODULE hModule);
void ShowAboutBox(HWND hOwner);
