// kxsetup.dll, a plugin of the installer's own (NSIS calls it kxsetup::...):
// the installer's /Origin= and /Port= judged by the program's own rules, the
// same code the program reads its settings file with, so that the installer
// never writes a value the program would refuse.
//
//   kxsetup::CheckOrigin "<typed>"  pushes the origin as the program keeps
//                                   it ("https://desk.example"), or "" when
//                                   the program would refuse it.
//   kxsetup::CheckPort "<typed>"    pushes the port in plain decimal, or "".
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bridge/bridge_settings.h"
#include "bridge/origin.h"

namespace
{

// NSIS's stack of strings, as its plugin interface lays it out: each entry
// allocated with GlobalAlloc, text of string_size characters.
struct KxNsisEntry
{
    KxNsisEntry* pNext;
    wchar_t szText[1];
};

std::string PopAscii(KxNsisEntry** ppTop)
{
    if (!ppTop || !*ppTop)
        return {};
    KxNsisEntry* pEntry = *ppTop;
    *ppTop = pEntry->pNext;
    std::string text;
    bool bAscii = true;
    for (const wchar_t* p = pEntry->szText; *p; ++p)
    {
        bAscii = bAscii && *p >= 0x20 && *p < 0x7F;
        text += static_cast<char>(*p);
    }
    ::GlobalFree(pEntry);
    // Anything else the program refuses too (a host is typed in its xn-- form).
    return bAscii ? text : std::string("\x01");
}

void PushAscii(KxNsisEntry** ppTop, int nStringSize, const std::string& text)
{
    if (!ppTop || nStringSize <= 0)
        return;
    auto* pEntry = static_cast<KxNsisEntry*>(::GlobalAlloc(GPTR, sizeof(KxNsisEntry) + nStringSize * sizeof(wchar_t)));
    if (!pEntry)
        return;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(nStringSize - 1));
    for (std::size_t i = 0; i < n; ++i)
        pEntry->szText[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    pEntry->pNext = *ppTop;
    *ppTop = pEntry;
}

}  // namespace

extern "C" __declspec(dllexport) void CheckOrigin(HWND, int nStringSize, wchar_t*, KxNsisEntry** ppTop, void*)
{
    const std::optional<std::string> origin = NormaliseOrigin(PopAscii(ppTop));
    PushAscii(ppTop, nStringSize, origin.value_or(""));
}

extern "C" __declspec(dllexport) void CheckPort(HWND, int nStringSize, wchar_t*, KxNsisEntry** ppTop, void*)
{
    // Digits alone, then read as the settings file's port line is read.
    const std::string typed = PopAscii(ppTop);
    std::optional<KxBridgeSettings> settings;
    if (!typed.empty() && typed.find_first_not_of("0123456789") == std::string::npos)
        settings = ParseBridgeSettings("port=" + typed);
    PushAscii(ppTop, nStringSize, settings ? std::to_string(settings->nPort) : "");
}
