#include "recordswnd/RecordLoader.h"

#include "core/iso_time.h"
#include "framework/afxconv.h"
#include "records/record_scan.h"

namespace
{

// A reading waits this long at most for another program's write; the list
// then shows the files alone.
constexpr int kIndexBusyMs = 500;
// The first page: more rows than any screen shows.
constexpr int kFirstPage = 200;

std::string LocalIso(const FILETIME& ftUtc)
{
    FILETIME ftLocal{};
    SYSTEMTIME st{};
    if (!::FileTimeToLocalFileTime(&ftUtc, &ftLocal) || !::FileTimeToSystemTime(&ftLocal, &st))
        return std::string();
    return FormatIsoTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

bool IsFolder(const std::wstring& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesW(strPath.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder's .jpg files with their times. Only "no such file" ends a
// listing whole: a folder gone, denied or dropped midway lists what it can
// and says so, so that no row is taken for gone.
KxListing ReadFolder(const std::wstring& strFolder, const std::atomic<bool>& bStop, std::vector<KxFoundFile>& files)
{
    WIN32_FIND_DATAW data{};
    const HANDLE hFind = ::FindFirstFileExW((strFolder + L"*.jpg").c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (hFind == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? KxListing::Whole : KxListing::Partial;
    KxListing listing = KxListing::Whole;
    for (;;)
    {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back({AfxWideToUtf8(data.cFileName), LocalIso(data.ftLastWriteTime)});
        if (bStop)
        {
            listing = KxListing::Stopped;
            break;
        }
        if (!::FindNextFileW(hFind, &data))
        {
            if (::GetLastError() != ERROR_NO_MORE_FILES)
                listing = KxListing::Partial;
            break;
        }
    }
    ::FindClose(hFind);
    return listing;
}

}  // namespace

void CRecordLoader::Start(HWND hWnd, UINT nMsg, const std::wstring& strFolder, std::vector<std::string> forgetIds)
{
    Stop();
    m_bStop = false;
    m_bReading = true;
    m_thread = std::thread([this, hWnd, nMsg, strFolder, forgetIds = std::move(forgetIds)] {
        Run(hWnd, nMsg, strFolder, forgetIds);
    });
}

void CRecordLoader::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_bReading = false;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_pResult.reset();
}

std::unique_ptr<KxRecordLoad> CRecordLoader::Take()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return std::move(m_pResult);
}

void CRecordLoader::Deliver(HWND hWnd, UINT nMsg, std::unique_ptr<KxRecordLoad> pLoad)
{
    if (pLoad->bComplete)
        m_bReading = false;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_pResult = std::move(pLoad);  // a page not taken yet gives way to what follows
    }
    ::PostMessageW(hWnd, nMsg, 0, 0);
}

void CRecordLoader::Run(HWND hWnd, UINT nMsg, const std::wstring& strFolder, const std::vector<std::string>& forgetIds)
{
    const bool bFolderExists = IsFolder(strFolder);
    // No folder, no records: the index is not made ahead of the first save.
    if (!bFolderExists)
        return Deliver(hWnd, nMsg,
                       std::make_unique<KxRecordLoad>(KxRecordLoad{true, KxIndexState::Failed, false, false, {}}));
    const std::string strIndex = AfxWideToUtf8(strFolder + L"records.db");
    if (!forgetIds.empty())
        ForgetDeleted(strIndex, forgetIds);
    DeliverFirstPage(hWnd, nMsg, strIndex);

    auto pLoad = std::make_unique<KxRecordLoad>();
    pLoad->bComplete = true;
    pLoad->bFolderExists = true;
    CRecordIndex index;
    index.SetCancel(&m_bStop);  // a window closed or read again cuts the index's statements and waits short
    pLoad->indexState = index.Open(strIndex, kIndexBusyMs);
    KxListing listing = KxListing::Stopped;
    KxScanResult scan;
    auto list = [&](std::vector<KxFoundFile>& files) {
        listing = m_bStop ? KxListing::Stopped : ReadFolder(strFolder, m_bStop, files);
        return listing;
    };
    const bool bRead = ReadRecords(index, list, scan);
    if (!bRead || m_bStop)
        return;
    pLoad->bFolderIncomplete = listing == KxListing::Partial;
    pLoad->rows = std::move(scan.rows);
    Deliver(hWnd, nMsg, std::move(pLoad));
}

// The operator's delete takes the holder's data from the index at once,
// even when the window closes right after: this part is not cut short.
void CRecordLoader::ForgetDeleted(const std::string& strIndex, const std::vector<std::string>& ids)
{
    CRecordIndex index;
    if (index.OpenToWrite(strIndex, kIndexBusyMs) == KxIndexState::Ready)
        index.Remove(ids);
}

// The rows saved last, read before the index is checked and the folder
// read, which take seconds over 100,000 records.
void CRecordLoader::DeliverFirstPage(HWND hWnd, UINT nMsg, const std::string& strIndex)
{
    CRecordIndex index;
    index.SetCancel(&m_bStop);
    auto pPage = std::make_unique<KxRecordLoad>();
    pPage->bFolderExists = true;
    pPage->indexState = index.OpenToRead(strIndex, kIndexBusyMs);
    if (!m_bStop && index.IsOpen() && index.Newest(kFirstPage, pPage->rows) && !pPage->rows.empty())
        Deliver(hWnd, nMsg, std::move(pPage));
}
