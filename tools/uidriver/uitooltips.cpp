#include "uitooltips.h"

#include "uiremote.h"
#include "uiwindows.h"

#include <commctrl.h>

namespace uidrv
{
namespace
{

// Remote block: the tool record, then the text buffer. The V2 size is the
// one every comctl32 version accepts for TTM_ENUMTOOLS and TTM_GETTEXT.
const UINT kToolInfoSize = TTTOOLINFOA_V2_SIZE;
constexpr size_t kTextOffset = 256;
constexpr size_t kTextSize = 1024;

bool SendTip(HWND hwndTip, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(hwndTip, msg, wParam, lParam, SMTO_NORMAL, kMessageTimeoutMs, &result))
        return false;
    *pResult = static_cast<LRESULT>(result);
    return true;
}

int DelayTime(HWND hwndTip, WPARAM which)
{
    LRESULT ms = -1;
    SendTip(hwndTip, TTM_GETDELAYTIME, which, 0, &ms);
    return static_cast<int>(ms);
}

// TTM_GETTEXTA writes into lpszText, so point it at the remote buffer.
bool ReadToolText(HWND hwndTip, CRemoteMemory& mem, TTTOOLINFOA ti, std::string* pText)
{
    ti.lpszText = reinterpret_cast<LPSTR>(mem.Address(kTextOffset));
    char text[kTextSize] = "";
    LRESULT ignored = 0;
    if (!mem.Write(0, &ti, kToolInfoSize) || !mem.Write(kTextOffset, text, sizeof(text)) ||
        !SendTip(hwndTip, TTM_GETTEXTA, kTextSize, reinterpret_cast<LPARAM>(mem.Address()), &ignored) ||
        !mem.Read(kTextOffset, text, sizeof(text)))
        return false;
    text[kTextSize - 1] = '\0';
    *pText = text;
    return true;
}

std::optional<ToolInfo> ReadTool(HWND hwndTip, CRemoteMemory& mem, int index)
{
    TTTOOLINFOA ti = {};
    ti.cbSize = kToolInfoSize;
    LRESULT found = 0;
    if (!mem.Write(0, &ti, kToolInfoSize) ||
        !SendTip(hwndTip, TTM_ENUMTOOLSA, index, reinterpret_cast<LPARAM>(mem.Address()), &found) || !found ||
        !mem.Read(0, &ti, kToolInfoSize))
        return std::nullopt;
    ToolInfo tool;
    tool.flags = ti.uFlags;
    tool.hwnd = ti.hwnd;
    tool.id = ti.uId;
    tool.rect = ti.rect;
    if (!ReadToolText(hwndTip, mem, ti, &tool.text))
        return std::nullopt;
    return tool;
}

}  // namespace

std::vector<HWND> FindTooltipWindows(DWORD dwPid)
{
    std::vector<HWND> tips;
    for (HWND hwnd : TopLevelWindows(dwPid))
        if (HasClass(hwnd, TOOLTIPS_CLASSA))
            tips.push_back(hwnd);
    return tips;
}

std::optional<TooltipInfo> ReadTooltip(HWND hwndTip)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hwndTip, &dwPid);
    CRemoteMemory mem(dwPid, kTextOffset + kTextSize);
    LRESULT count = 0;
    if (!mem.Ok() || !SendTip(hwndTip, TTM_GETTOOLCOUNT, 0, 0, &count))
        return std::nullopt;
    TooltipInfo info;
    info.hwnd = hwndTip;
    info.owner = GetWindow(hwndTip, GW_OWNER);
    info.visible = IsWindowVisible(hwndTip) != FALSE;
    info.initialMs = DelayTime(hwndTip, TTDT_INITIAL);
    info.autopopMs = DelayTime(hwndTip, TTDT_AUTOPOP);
    info.reshowMs = DelayTime(hwndTip, TTDT_RESHOW);
    for (int i = 0; i < count; ++i)
    {
        auto tool = ReadTool(hwndTip, mem, i);
        if (!tool)
            return std::nullopt;
        info.tools.push_back(*tool);
    }
    return info;
}

std::vector<TooltipInfo> ReadTooltips(DWORD dwPid)
{
    std::vector<TooltipInfo> all;
    for (HWND hwnd : FindTooltipWindows(dwPid))
        if (auto info = ReadTooltip(hwnd))
            all.push_back(*info);
    return all;
}

}  // namespace uidrv
