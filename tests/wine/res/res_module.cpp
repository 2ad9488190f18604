#include "res_module.h"

#include <gtest/gtest.h>

namespace kxtest
{

std::wstring ProgramPath()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    path.resize(path.find_last_of(L'\\'));      // the test folder
    path.resize(path.find_last_of(L'\\') + 1);  // the build folder
    return path + L"bin\\Karovex.exe";
}

HMODULE ProgramModule()
{
    // A data-file load runs no code of the program, so no reader library or
    // window is needed to read its resources.
    static HMODULE module = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

std::vector<uint8_t> ResourceBytes(LPCWSTR type, LPCWSTR name, WORD lang)
{
    HMODULE module = ProgramModule();
    HRSRC info = module ? FindResourceExW(module, type, name, lang) : nullptr;
    HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    const auto* data = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!data)
        return {};
    return std::vector<uint8_t>(data, data + SizeofResource(module, info));
}

}  // namespace kxtest

namespace
{

// Every test here reads Karovex.exe where the build puts it. Without it none
// of them can judge the program: say so once, before any of them runs.
class CProgramEnv : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_NE(kxtest::ProgramModule(), nullptr)
            << "precondition: the program's resources are read from " << kxtest::ProgramPath();
    }
};

const auto* const g_program = ::testing::AddGlobalTestEnvironment(new CProgramEnv);

}  // namespace
