// Karovex.exe opened as a data file, and the raw bytes of its resources.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kxtest
{

// Karovex.exe beside the test folder: <build>\bin\Karovex.exe.
std::wstring ProgramPath();

// The program's module loaded as a data file once for the whole run; its
// loading is a precondition checked before any test.
HMODULE ProgramModule();

// The bytes of one resource in exactly this language; empty if absent.
std::vector<uint8_t> ResourceBytes(LPCWSTR type, LPCWSTR name, WORD lang);

constexpr WORD kLangChinesePrc = 2052;
constexpr WORD kLangEnglishUs = 1033;

template <typename T>
T ReadAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

}  // namespace kxtest
