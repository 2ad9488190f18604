// The tooltips of a program, read from its tooltip controls.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace uidrv
{

struct ToolInfo
{
    UINT flags = 0;       // TTF_*
    HWND hwnd = nullptr;  // the window that holds the tool
    UINT_PTR id = 0;      // a window handle when flags has TTF_IDISHWND
    RECT rect = {};
    std::string text;
};

struct TooltipInfo
{
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    bool visible = false;  // a tip is on screen now
    int initialMs = 0;     // TTM_GETDELAYTIME of TTDT_INITIAL, AUTOPOP, RESHOW
    int autopopMs = 0;
    int reshowMs = 0;
    std::vector<ToolInfo> tools;
};

std::vector<HWND> FindTooltipWindows(DWORD dwPid);
std::optional<TooltipInfo> ReadTooltip(HWND hwndTip);
std::vector<TooltipInfo> ReadTooltips(DWORD dwPid);

}  // namespace uidrv
