#include "reader/RecordIndexer.h"

#include <windows.h>

#include "core/iso_time.h"
#include "framework/afxconv.h"

namespace
{

// A save waits at most this long for another program's write; together with
// the file layer's own retries it stays under a second.
constexpr int kIndexBusyMs = 750;
// An index that failed is left alone this long: a save in between costs nothing.
constexpr std::chrono::seconds kRetryAfter(5);

std::string TwoDigits(const std::string& text)
{
    return text.size() == 1 ? "0" + text : text;
}

}  // namespace

CRecordIndexer::CRecordIndexer() : m_writer(kIndexBusyMs, kRetryAfter) {}

void CRecordIndexer::SetShown(KxHolderField field, const char* pszText)
{
    m_strFields[static_cast<int>(field)] = CString(pszText);
}

KxRecordRow CRecordIndexer::ShownRow(const std::string& fileName) const
{
    auto field = [this](KxHolderField f) { return AfxAnsiToUtf8(m_strFields[static_cast<int>(f)]); };
    using F = KxHolderField;
    KxRecordRow row;
    row.idNumber = field(F::IdNumber);
    row.name = field(F::Name);
    row.sex = field(F::Sex);
    row.nation = field(F::Nation);
    // The window shows the month without its leading zero; the index keeps
    // a date that sorts.
    row.birthDate = field(F::BirthYear) + "-" + TwoDigits(field(F::BirthMonth)) + "-" + field(F::BirthDay);
    row.address = field(F::Address);
    row.issuer = field(F::Issuer);
    row.validity = field(F::Validity);
    row.fileName = fileName;
    return row;
}

void CRecordIndexer::RecordSaved(const std::wstring& widePath)
{
    if (::GetFileAttributesW(widePath.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    const size_t slash = widePath.find_last_of(L'\\');
    const std::wstring folder = widePath.substr(0, slash + 1);
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    m_writer.Saved(AfxWideToUtf8(folder + L"records.db"), ShownRow(AfxWideToUtf8(widePath.substr(slash + 1))),
                   FormatIsoTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond));
}
