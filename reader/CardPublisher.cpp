#include "reader/CardPublisher.h"

#include <windows.h>

#include <vector>

#include "bridge/photo_png.h"
#include "core/bmp_check.h"
#include "core/iso_time.h"
#include "framework/afxconv.h"
#include "reader/VXReadcarder.h"

namespace
{
std::vector<std::uint8_t> ReadPhoto(const std::wstring& strPath)
{
    std::vector<std::uint8_t> bytes;
    const HANDLE hFile = ::CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 &&
        size.QuadPart <= static_cast<LONGLONG>(kMaxPhotoFileBytes))
    {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD cbRead = 0;
        if (!::ReadFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &cbRead, nullptr) ||
            cbRead != bytes.size())
            bytes.clear();
    }
    ::CloseHandle(hFile);
    return bytes;
}
}  // namespace

void CCardPublisher::SetShown(KxHolderField field, const char* pszText)
{
    const std::string text = AfxAnsiToUtf8(CString(pszText));
    switch (field)
    {
    case KxHolderField::Name:
        m_card.name = text;
        break;
    case KxHolderField::Sex:
        m_card.sex = text;
        break;
    case KxHolderField::Nation:
        m_card.nation = text;
        break;
    case KxHolderField::Address:
        m_card.address = text;
        break;
    case KxHolderField::IdNumber:
        m_card.idNumber = text;
        break;
    case KxHolderField::Issuer:
        m_card.issuer = text;
        break;
    default:
        break;  // the dates are taken whole (SetDates)
    }
}

void CCardPublisher::SetDates(const CString& strBirth, const CString& strValidFrom, const CString& strValidTo)
{
    m_card.birthDate = AfxAnsiToUtf8(strBirth);
    m_card.validFrom = AfxAnsiToUtf8(strValidFrom);
    m_card.validTo = AfxAnsiToUtf8(strValidTo);
}

void CCardPublisher::PublishCard(const std::wstring& strPhotoPath)
{
    const auto readAt = std::chrono::steady_clock::now();
    if (m_pShownCard)
        m_pShownCard->Show({m_card.name, m_card.sex, m_card.nation, m_card.birthDate, m_card.address, m_card.idNumber,
                            m_card.issuer},
                           readAt);
    if (!m_pBoard || !m_pBoard->IsOpen())
    {
        m_card = KxCardSnapshot{};  // nothing spent while the bridge is off
        return;
    }
    const std::vector<std::uint8_t> photo = ReadPhoto(strPhotoPath);
    m_card.photoPng = PngFromBmp(photo.data(), photo.size());
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    m_card.readTime = FormatIsoTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    m_card.readAt = readAt;
    m_pBoard->PublishCard(std::move(m_card));
    m_card = KxCardSnapshot{};
}

void CCardPublisher::PublishReaderCode(int nCode)
{
    // Another card on the reader, read or not: the one before it is not the
    // card on the desk any more, and its holder is not handed out while the
    // next one's fields and photo are fetched.
    const bool bAnotherCard = nCode == VXRC_CARD_READ || nCode == VXRC_SELECT_FAILED || nCode == VXRC_READ_FAILED;
    if (bAnotherCard && m_pShownCard)
        m_pShownCard->Withdraw();
    if (!m_pBoard || nCode == VXRC_NOTHING || nCode < VXRC_READ_FAILED || nCode > VXRC_CARD_READ)
        return;
    if (bAnotherCard)
        m_pBoard->WithdrawCard(nCode == VXRC_CARD_READ);
    m_pBoard->SetReaderState(nCode == VXRC_NO_READER ? KxReaderState::NotConnected : KxReaderState::Connected);
}
