// The texts printed on the record image.
#pragma once

namespace simtext
{

// Labels are wide strings, and inline constexpr lets several sources include them while sharing
// one definition.
inline constexpr const wchar_t* kName = L"姓名";
inline constexpr const wchar_t* kSex = L"性别";
inline constexpr const wchar_t* kNation = L"民族";
inline constexpr const wchar_t* kBirth = L"出生";
inline constexpr const wchar_t* kYear = L"年";
inline constexpr const wchar_t* kMonth = L"月";
inline constexpr const wchar_t* kDay = L"日";
inline constexpr const wchar_t* kAddress = L"住址";
inline constexpr const wchar_t* kIdNumber = L"公民身份号码";
inline constexpr const wchar_t* kCountry = L"中华人民共和国";
inline constexpr const wchar_t* kCardTitle = L"居民身份证";
inline constexpr const wchar_t* kIssuer = L"签发机关";
inline constexpr const wchar_t* kValidity = L"有效期限";
// Says on the image itself that it is a demonstration sample made by the simulated reader and not
// a real document.
inline constexpr const wchar_t* kCaption = L"模拟读卡器生成的演示样张，不是真实证件";

}  // namespace simtext
