// The administrator's policies as the registry holds them: read from a
// scratch key standing for a hive's root, which the test removes again.
#include <gtest/gtest.h>

#include <string>

#include "policy/PolicyRegistry.h"

namespace
{

using Items = std::vector<std::string>;

class PolicyRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_strRoot = L"Software\\KarovexPolicyTest-" + std::to_wstring(::GetCurrentProcessId());
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, m_strRoot.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &m_hRoot, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        if (m_hRoot)
            ::RegCloseKey(m_hRoot);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strRoot.c_str());
    }

    // A key below the scratch root, made as needed; closed by the caller.
    HKEY Key(const std::wstring& strPath)
    {
        HKEY hKey = nullptr;
        EXPECT_EQ(::RegCreateKeyExW(m_hRoot, strPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        return hKey;
    }

    static void Set(HKEY hKey, const wchar_t* pszName, DWORD dwType, const void* pData, size_t cb)
    {
        ASSERT_EQ(::RegSetValueExW(hKey, pszName, 0, dwType, static_cast<const BYTE*>(pData), static_cast<DWORD>(cb)),
                  ERROR_SUCCESS)
            << pszName;
    }
    static void SetText(HKEY hKey, const wchar_t* pszName, const std::wstring& text, bool bWithNul = true)
    {
        Set(hKey, pszName, REG_SZ, text.c_str(), (text.size() + (bWithNul ? 1 : 0)) * sizeof(wchar_t));
    }
    static void SetDword(HKEY hKey, const wchar_t* pszName, DWORD dw) { Set(hKey, pszName, REG_DWORD, &dw, sizeof dw); }

    std::wstring m_strRoot;
    HKEY m_hRoot = nullptr;
};

TEST_F(PolicyRegistryTest, EachRegistryTypeReadsAsItsKindAndOthersAsUnusable)
{
    const HKEY hPolicy = Key(L"SOFTWARE\\Policies\\Karovex");
    SetDword(hPolicy, L"BridgeEnabled", 1);
    const ULONGLONG qwPort = 40000;
    Set(hPolicy, L"BridgePort", REG_QWORD, &qwPort, sizeof qwPort);
    SetText(hPolicy, L"CardLifetimeSeconds", L"60");
    SetText(hPolicy, L"TypingTemplate", L"{\u59d3\u540d}{Tab}");  // {姓名}{Tab}
    SetText(hPolicy, L"TypingHotkey", L"ctrl+alt+j", false);      // stored without its NUL
    Set(hPolicy, L"AutoSaveEnabled", REG_BINARY, "\x01", 1);
    SetDword(hPolicy, L"NotAPolicy", 1);
    ::RegCloseKey(hPolicy);

    const KxPolicyValues expected = {{"BridgeEnabled", 1u},
                                     {"BridgePort", KxPolicyValue()},
                                     {"CardLifetimeSeconds", std::string("60")},
                                     {"TypingTemplate", std::string(u8"{姓名}{Tab}")},
                                     {"TypingHotkey", std::string("ctrl+alt+j")},
                                     {"AutoSaveEnabled", KxPolicyValue()}};
    EXPECT_EQ(ReadPolicies(m_hRoot), expected);
}

// As Group Policy writes a list: values "1", "2", ... in a subkey. Their
// order is the numbers', not the registry's nor the names' as text.
TEST_F(PolicyRegistryTest, AListIsItsNumberedTextsInOrder)
{
    const HKEY hList = Key(L"SOFTWARE\\Policies\\Karovex\\BridgeAllowedOrigins");
    SetText(hList, L"2", L"https://b.example");
    SetText(hList, L"10", L"https://j.example");
    SetText(hList, L"1", L"https://a.example");
    SetText(hList, L"01", L"https://leading-zero.example");
    SetText(hList, L"x", L"https://named.example");
    SetText(hList, L"", L"https://default.example");
    SetDword(hList, L"3", 3);
    ::RegCloseKey(hList);
    const KxPolicyValues expected = {
        {"BridgeAllowedOrigins", Items{"https://a.example", "https://b.example", "https://j.example"}}};
    EXPECT_EQ(ReadPolicies(m_hRoot), expected);
}

TEST_F(PolicyRegistryTest, NoKeyNoPolicyAndAnEmptyListIsAList)
{
    EXPECT_TRUE(ReadPolicies(m_hRoot).empty());
    ::RegCloseKey(Key(L"SOFTWARE\\Policies\\Karovex"));
    EXPECT_TRUE(ReadPolicies(m_hRoot).empty());
    ::RegCloseKey(Key(L"SOFTWARE\\Policies\\Karovex\\BridgeAllowedOrigins"));
    EXPECT_EQ(ReadPolicies(m_hRoot), (KxPolicyValues{{"BridgeAllowedOrigins", Items{}}}));
}

}  // namespace
