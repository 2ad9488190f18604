// VXReadcarder.dll, simulated: the five exports, each logged as it enters
// (first thing, before the reader's lock and a poll's delay) and as it
// returns, so that the log shows calls that ran at the same time.
#include <windows.h>

#include <string>

#include "VXReadcarder.h"
#include "simreader.h"
#include "winlog.h"
#include "wintext.h"

namespace
{

CCallLog& Log()
{
    CCallLog::Instance().OpenFromEnvironmentOnce();
    return CCallLog::Instance();
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        DisableThreadLibraryCalls(instance);
        CSimReader::Instance().SetModule(instance);
        CCallLog::Instance().Start();
    }
    else if (reason == DLL_PROCESS_DETACH && !reserved)
    {
        CCallLog::Instance().Close();  // FreeLibrary; at process exit the system closes it
    }
    return TRUE;
}

extern "C" {

int VXRC_API VXRC_Init(void)
{
    Log().Enter("VXRC_Init");
    const int result = CSimReader::Instance().Init();
    Log().Leave("VXRC_Init", nullptr, std::to_string(result));
    return result;
}

int VXRC_API VXRC_ReadCard(void)
{
    Log().Enter("VXRC_ReadCard");
    const int result = CSimReader::Instance().ReadCard();
    Log().Leave("VXRC_ReadCard", nullptr, std::to_string(result));
    return result;
}

const wchar_t* VXRC_API VXRC_GetPropValue(const wchar_t* key)
{
    Log().Enter("VXRC_GetPropValue", key);
    // Read again after the reader's lock is released: the string is never
    // changed or freed, so the log shows exactly what the caller gets.
    const wchar_t* value = CSimReader::Instance().GetPropValue(key);
    if (value)
        Log().Leave("VXRC_GetPropValue", key, sim::WideToUtf8(value), true);
    else
        Log().Leave("VXRC_GetPropValue", key, "(null)");
    return value;
}

int VXRC_API VXRC_SaveIDCard(const wchar_t* path)
{
    Log().Enter("VXRC_SaveIDCard", path);
    const int result = CSimReader::Instance().SaveIDCard(path);
    Log().Leave("VXRC_SaveIDCard", path, std::to_string(result));
    return result;
}

int VXRC_API VXRC_Unit(void)
{
    Log().Enter("VXRC_Unit");
    const int result = CSimReader::Instance().Unit();
    Log().Leave("VXRC_Unit", nullptr, std::to_string(result));
    return result;
}

}  // extern "C"
