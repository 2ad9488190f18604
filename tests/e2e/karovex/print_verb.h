// Registering the shell's "print" verb for .jpg files for one test.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The "print" verb of .jpg files runs kxprintrec, which notes the file it is
// given. Wine's shell looks verbs up under HKEY_CLASSES_ROOT only (one under
// HKCU\Software\Classes is not found), so the registration goes there,
// under a class of our own, and the previous .jpg class comes back after.
class CPrintVerb
{
public:
    bool Register(const std::string& command)
    {
        HKEY hKey = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, ".jpg", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, &disposition) !=
            ERROR_SUCCESS)
            return false;
        m_bCreated = disposition == REG_CREATED_NEW_KEY;
        char old[256] = "";
        DWORD cb = sizeof old;
        if (!m_bCreated &&
            RegQueryValueExA(hKey, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &cb) == ERROR_SUCCESS)
            m_oldClass = old;
        m_bRegistered = true;
        const bool ok = SetDefault(hKey, kClass);
        RegCloseKey(hKey);
        if (!ok || RegCreateKeyExA(HKEY_CLASSES_ROOT, (std::string(kClass) + "\\shell\\print\\command").c_str(), 0,
                                   nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
            return false;
        const bool set = SetDefault(hKey, command);
        RegCloseKey(hKey);
        return set;
    }

    ~CPrintVerb()
    {
        if (!m_bRegistered)
            return;
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass);
        if (m_bCreated)
        {
            RegDeleteTreeA(HKEY_CLASSES_ROOT, ".jpg");
            return;
        }
        HKEY hKey = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ".jpg", 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
            return;
        if (m_oldClass)
            SetDefault(hKey, *m_oldClass);
        else
            RegDeleteValueA(hKey, nullptr);
        RegCloseKey(hKey);
    }

private:
    static constexpr char kClass[] = "KarovexE2E.PrintRecorder";

    static bool SetDefault(HKEY hKey, const std::string& value)
    {
        return RegSetValueExA(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    }

    bool m_bRegistered = false;
    bool m_bCreated = false;
    std::optional<std::string> m_oldClass;
};
