// VXReadcarder.dll, simulated: the five exports, each logged as it returns.
#include <windows.h>

#include <string>

#include "VXReadcarder.h"
#include "simreader.h"
#include "winlog.h"
#include "wintext.h"

namespace {

CCallLog& Log()
{
    CCallLog::Instance().OpenFromEnvironmentOnce();
    return CCallLog::Instance();
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        CSimReader::Instance().SetModule(instance);
        CCallLog::Instance().Start();
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        CCallLog::Instance().Close();  // FreeLibrary; at process exit the system closes it
    }
    return TRUE;
}

extern "C" {

int VXRC_API VXRC_Init(void)
{
    const int result = CSimReader::Instance().Init();
    Log().Call("VXRC_Init", std::nullopt, std::to_string(result));
    return result;
}

int VXRC_API VXRC_ReadCard(void)
{
    const int result = CSimReader::Instance().ReadCard();
    Log().Call("VXRC_ReadCard", std::nullopt, std::to_string(result));
    return result;
}

const wchar_t* VXRC_API VXRC_GetPropValue(const wchar_t* key)
{
    // Read again after the reader's lock is released: the string is never
    // changed or freed, so the log shows exactly what the caller gets.
    const wchar_t* value = CSimReader::Instance().GetPropValue(key);
    std::optional<std::wstring> arg;
    if (key) arg = std::wstring(key);
    if (value)
        Log().Call("VXRC_GetPropValue", arg, sim::WideToUtf8(value), true);
    else
        Log().Call("VXRC_GetPropValue", arg, "(null)");
    return value;
}

int VXRC_API VXRC_SaveIDCard(const wchar_t* path)
{
    const int result = CSimReader::Instance().SaveIDCard(path);
    std::optional<std::wstring> arg;
    if (path) arg = std::wstring(path);
    Log().Call("VXRC_SaveIDCard", arg, std::to_string(result));
    return result;
}

int VXRC_API VXRC_Unit(void)
{
    const int result = CSimReader::Instance().Unit();
    Log().Call("VXRC_Unit", std::nullopt, std::to_string(result));
    return result;
}

}  // extern "C"
