// Every resource of the inventory under its type, number and language, with
// its stored size where the format fixes it, and nothing else of those types.
#include "res/resource.h"
#include "res_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace kxtest;

namespace
{

LPCWSTR const kDialogLayout = L"AFX_DIALOG_LAYOUT";

struct Expected
{
    LPCWSTR type;
    LPCWSTR name;
    WORD lang;
    DWORD size;  // 0: not fixed by the format
};

const Expected kInventory[] = {
    {RT_DIALOG, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), kLangChinesePrc, 656},
    {RT_DIALOG, MAKEINTRESOURCEW(IDD_RECORDS), kLangChinesePrc, 0},  // the records window; laid out by the program
    {RT_DIALOG, MAKEINTRESOURCEW(IDD_BRIDGE_SETTINGS), kLangChinesePrc, 0},  // the desk bridge's settings
    {RT_DIALOG, MAKEINTRESOURCEW(IDD_BRIDGE_QUESTION), kLangChinesePrc, 0},  // sized to its origin by the program
    {kDialogLayout, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), kLangChinesePrc, 2},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_BACKGROUND), kLangChinesePrc, 4489842},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_SAVE), kLangChinesePrc, 95450},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_SAVE_HOVER), kLangChinesePrc, 95450},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_PRINT), kLangChinesePrc, 95450},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_PRINT_HOVER), kLangChinesePrc, 95450},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_QUERY), kLangChinesePrc, 95450},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_QUERY_HOVER), kLangChinesePrc, 95450},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_EXIT), kLangChinesePrc, 95450},
    {RT_BITMAP, MAKEINTRESOURCEW(IDB_EXIT_HOVER), kLangChinesePrc, 95450},
    {RT_FONT, MAKEINTRESOURCEW(IDR_OCRB_FONT), kLangChinesePrc, 0},
    {RT_FONTDIR, L"FONTDIR", kLangChinesePrc, 0},
    {RT_GROUP_ICON, MAKEINTRESOURCEW(IDR_MAINFRAME), kLangChinesePrc, 20},
    {RT_ICON, MAKEINTRESOURCEW(1), kLangChinesePrc, 40 + 16384 + 512},
    {RT_VERSION, MAKEINTRESOURCEW(1), kLangChinesePrc, 0},
    {RT_MANIFEST, MAKEINTRESOURCEW(1), kLangEnglishUs, 0},
};

std::wstring Key(LPCWSTR id)
{
    if (IS_INTRESOURCE(id))
        return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(id));
    std::wstring text(id);
    std::transform(text.begin(), text.end(), text.begin(), ::towupper);
    return text;
}

using Entry = std::tuple<std::wstring, std::wstring, WORD>;  // type, name, language

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD lang, LONG_PTR param)
{
    reinterpret_cast<std::set<Entry>*>(param)->insert({Key(type), Key(name), lang});
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    EnumResourceLanguagesW(module, type, name, OnLanguage, param);
    return TRUE;
}

}  // namespace

TEST(ResourceInventory, EachResourceUnderItsNumberAndLanguage)
{
    for (const Expected& e : kInventory)
    {
        SCOPED_TRACE(testing::Message() << "type " << Key(e.type).c_str() << " name " << Key(e.name).c_str());
        std::vector<uint8_t> bytes = ResourceBytes(e.type, e.name, e.lang);
        ASSERT_FALSE(bytes.empty()) << "missing in language " << e.lang;
        if (e.size)
        {
            EXPECT_EQ(bytes.size(), e.size);
        }
    }
}

TEST(ResourceInventory, NoOtherNamesOrLanguagesOfTheseTypes)
{
    // Catches a second font directory from a FONT statement, or a resource
    // that slipped into the wrong language.
    std::set<Entry> expected, found;
    for (const Expected& e : kInventory)
        expected.insert({Key(e.type), Key(e.name), e.lang});
    std::set<std::wstring> types;
    for (const Expected& e : kInventory)
        types.insert(Key(e.type));
    for (const Expected& e : kInventory)
    {
        if (types.erase(Key(e.type)))
            EnumResourceNamesW(ProgramModule(), e.type, OnName, reinterpret_cast<LONG_PTR>(&found));
    }
    for (const Entry& entry : found)
        EXPECT_TRUE(expected.count(entry)) << "unexpected resource: type " << std::get<0>(entry).c_str() << " name "
                                           << std::get<1>(entry).c_str() << " language " << std::get<2>(entry);
    EXPECT_EQ(found.size(), expected.size());
}

TEST(ResourceInventory, DialogLayoutIsVersionZeroWithNoEntries)
{
    std::vector<uint8_t> bytes = ResourceBytes(kDialogLayout, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), kLangChinesePrc);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0}));
}
