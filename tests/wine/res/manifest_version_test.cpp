// The application manifest and the version block.
#include "res_module.h"

#include <gtest/gtest.h>

#include <regex>

using namespace kxtest;

namespace
{

std::string Manifest()
{
    std::vector<uint8_t> bytes = ResourceBytes(RT_MANIFEST, MAKEINTRESOURCEW(1), kLangEnglishUs);
    return std::string(bytes.begin(), bytes.end());
}

// The project's version (root CMakeLists.txt), given by the build.
constexpr WORD kVersion[] = {KX_PROJECT_VERSION_PARTS};
const std::wstring kVersionText(std::begin(KX_PROJECT_VERSION), std::end(KX_PROJECT_VERSION) - 1);

class VersionBlock : public testing::Test
{
protected:
    void SetUp() override
    {
        // VerQueryValue wants a block it may write to, so query a copy.
        m_block = ResourceBytes(RT_VERSION, MAKEINTRESOURCEW(1), kLangChinesePrc);
        ASSERT_FALSE(m_block.empty());
    }

    std::wstring String(const wchar_t* name)
    {
        std::wstring path = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(m_block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return L"<missing>";
        return value;
    }

    std::vector<uint8_t> m_block;
};

}  // namespace

TEST(Manifest, AsInvokerDpiAwareWithoutDependencies)
{
    std::string xml = Manifest();
    ASSERT_FALSE(xml.empty());
    EXPECT_TRUE(std::regex_search(xml,
                                  std::regex(R"(<requestedExecutionLevel\s+level="asInvoker"\s+uiAccess="false")")));
    EXPECT_TRUE(std::regex_search(xml, std::regex(R"(<dpiAware[^>]*>\s*true\s*</dpiAware>)")));
    EXPECT_TRUE(std::regex_search(xml, std::regex(R"(xmlns="urn:schemas-microsoft-com:asm.v1")")));
    // No common-controls 6 dependency: the controls stay classic.
    EXPECT_EQ(xml.find("dependentAssembly"), std::string::npos);
    EXPECT_EQ(xml.find("dependency"), std::string::npos);
}

TEST_F(VersionBlock, FixedInfo)
{
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(m_block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD ms = MAKELONG(kVersion[1], kVersion[0]), ls = MAKELONG(kVersion[3], kVersion[2]);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
}

TEST_F(VersionBlock, ChineseUnicodeStrings)
{
    const std::pair<const wchar_t*, const wchar_t*> fixed[] = {
        {L"FileDescription", L"Karovex"},          {L"FileVersion", kVersionText.c_str()},
        {L"ProductVersion", kVersionText.c_str()}, {L"InternalName", L"Karovex.exe"},
        {L"OriginalFilename", L"Karovex.exe"},
    };
    for (const auto& [name, value] : fixed)
        EXPECT_EQ(String(name), value) << name;
    for (const wchar_t* name : {L"CompanyName", L"LegalCopyright", L"ProductName"})
    {
        std::wstring value = String(name);
        EXPECT_TRUE(value != L"<missing>" && !value.empty()) << name;
    }

    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(m_block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);
}
