#include "policy/PolicyRegistry.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Far more than an administrator lists, and long enough for any value the
// settings take; what is longer is no policy we read.
constexpr DWORD kMaxItems = 1000;
constexpr DWORD kMaxValueBytes = 64 * 1024;
// Both views name the same policy key on 64-bit Windows only when asked:
// a 32-bit program would otherwise read Wow6432Node's.
constexpr REGSAM kRead = KEY_READ | KEY_WOW64_64KEY;

class CPolicyKey
{
public:
    CPolicyKey(HKEY hParent, const std::wstring& strName)
    {
        if (::RegOpenKeyExW(hParent, strName.c_str(), 0, kRead, &m_hKey) != ERROR_SUCCESS)
            m_hKey = nullptr;
    }
    ~CPolicyKey()
    {
        if (m_hKey)
            ::RegCloseKey(m_hKey);
    }
    CPolicyKey(const CPolicyKey&) = delete;
    CPolicyKey& operator=(const CPolicyKey&) = delete;
    HKEY Handle() const { return m_hKey; }

private:
    HKEY m_hKey = nullptr;
};

std::wstring Widen(const char* pszAscii)
{
    return std::wstring(pszAscii, pszAscii + strlen(pszAscii));
}

std::string Utf8(const wchar_t* pwsz, std::size_t cch)
{
    if (cch == 0)
        return {};
    const int cb = ::WideCharToMultiByte(CP_UTF8, 0, pwsz, static_cast<int>(cch), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(cb > 0 ? cb : 0), '\0');
    if (cb > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, pwsz, static_cast<int>(cch), &text[0], cb, nullptr, nullptr);
    return text;
}

// A REG_SZ's text up to its first NUL (the stored size may or may not
// count one).
std::string StringFromBytes(const std::vector<BYTE>& bytes)
{
    const auto* pwsz = reinterpret_cast<const wchar_t*>(bytes.data());
    const std::size_t cchMax = bytes.size() / sizeof(wchar_t);
    return Utf8(pwsz, std::find(pwsz, pwsz + cchMax, L'\0') - pwsz);
}

// One value: none when it is not there or cannot be read.
std::optional<KxPolicyValue> ReadValue(HKEY hKey, const std::wstring& strName)
{
    DWORD dwType = 0, cb = 0;
    if (::RegQueryValueExW(hKey, strName.c_str(), nullptr, &dwType, nullptr, &cb) != ERROR_SUCCESS ||
        cb > kMaxValueBytes)
        return std::nullopt;
    std::vector<BYTE> bytes(cb + sizeof(wchar_t), 0);  // room for a NUL the value may lack
    if (::RegQueryValueExW(hKey, strName.c_str(), nullptr, &dwType, bytes.data(), &cb) != ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(cb);
    if (dwType == REG_DWORD && cb == sizeof(DWORD))
        return KxPolicyValue(*reinterpret_cast<const DWORD*>(bytes.data()));
    if (dwType == REG_SZ)
        return KxPolicyValue(StringFromBytes(bytes));
    return KxPolicyValue();  // there, but of a type no policy has
}

// "1", "2", ...: a positive number written plainly.
std::optional<unsigned long> ItemNumber(const wchar_t* pszName)
{
    if (pszName[0] < L'1' || pszName[0] > L'9' || wcslen(pszName) > 9)
        return std::nullopt;
    if (wcsspn(pszName, L"0123456789") != wcslen(pszName))
        return std::nullopt;
    return wcstoul(pszName, nullptr, 10);
}

// A list is a subkey whose REG_SZ values "1", "2", ... are its items, in
// their numbers' order (a number left out, as after an item was deleted by
// hand, leaves no gap); values of other names or types are no items.
std::optional<KxPolicyValue> ReadList(HKEY hPolicy, const std::wstring& strName)
{
    CPolicyKey list(hPolicy, strName);
    if (!list.Handle())
        return std::nullopt;
    std::vector<std::pair<unsigned long, std::string>> items;
    for (DWORD i = 0; i < kMaxItems; ++i)
    {
        wchar_t szName[32];
        DWORD cchName = ARRAYSIZE(szName);
        const LONG nError = ::RegEnumValueW(list.Handle(), i, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
        if (nError == ERROR_NO_MORE_ITEMS)
            break;
        const std::optional<unsigned long> nNumber = nError == ERROR_SUCCESS ? ItemNumber(szName) : std::nullopt;
        if (!nNumber)
            continue;
        const std::optional<KxPolicyValue> value = ReadValue(list.Handle(), szName);
        if (value && std::holds_alternative<std::string>(*value))
            items.emplace_back(*nNumber, std::get<std::string>(*value));
    }
    std::sort(items.begin(), items.end());
    std::vector<std::string> texts;
    for (auto& item : items)
        texts.push_back(std::move(item.second));
    return KxPolicyValue(std::move(texts));
}

}  // namespace

KxPolicyValues ReadPolicies(HKEY hRoot)
{
    KxPolicyValues values;
    CPolicyKey policy(hRoot, Widen(kPolicyKey));
    if (!policy.Handle())
        return values;
    for (const KxPolicyDef& def : kPolicies)
    {
        const std::wstring strName = Widen(def.pszName);
        const std::optional<KxPolicyValue> value =
            def.type == KxPolicyType::List ? ReadList(policy.Handle(), strName) : ReadValue(policy.Handle(), strName);
        if (value)
            values.emplace(def.pszName, *value);
    }
    return values;
}

KxPolicyValues ReadMachineAndUserPolicies()
{
    return MergePolicies(ReadPolicies(HKEY_LOCAL_MACHINE), ReadPolicies(HKEY_CURRENT_USER));
}
