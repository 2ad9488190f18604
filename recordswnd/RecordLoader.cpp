#include "recordswnd/RecordLoader.h"

#include "core/iso_time.h"
#include "framework/afxconv.h"
#include "records/record_scan.h"
#include "third_party/sqlite/sqlite3.h"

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

void CRecordLoader::Start(HWND hWnd, UINT nMsg, const std::wstring& strFolder, std::vector<KxRecordRow> deleted)
{
    Stop();
    m_bReading = true;
    m_pReading = std::make_unique<CReading>();
    CReading& reading = *m_pReading;
    reading.thread = std::thread([this, &reading, hWnd, nMsg, strFolder, deleted = std::move(deleted)] {
        Run(reading, hWnd, nMsg, strFolder, deleted);
        reading.bEnded = true;
    });
}

// The window's thread hands the reading over and goes on: closing the
// window, F5 or a save's news never wait for another program.
void CRecordLoader::Stop()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_pReading)
            m_pReading->bStop = true;
        m_pResult.reset();
    }
    m_bReading = false;
    if (m_pReading)
        m_stopped.push_back(std::move(m_pReading));
    JoinEnded();
}

void CRecordLoader::JoinEnded()
{
    for (auto it = m_stopped.begin(); it != m_stopped.end();)
    {
        if (!(*it)->bEnded)
        {
            ++it;
            continue;
        }
        (*it)->thread.join();
        it = m_stopped.erase(it);
    }
}

void CRecordLoader::Join()
{
    Stop();
    for (const auto& pReading : m_stopped)
        pReading->thread.join();
    m_stopped.clear();
}

std::unique_ptr<KxRecordLoad> CRecordLoader::Take()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return std::move(m_pResult);
}

void CRecordLoader::Deliver(const CReading& reading, HWND hWnd, UINT nMsg, std::unique_ptr<KxRecordLoad> pLoad)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (reading.bStop)
            return;  // a stopped reading's results go nowhere
        if (pLoad->bComplete)
            m_bReading = false;
        m_pResult = std::move(pLoad);  // a page not taken yet gives way to what follows
    }
    ::PostMessageW(hWnd, nMsg, 0, 0);
}

void CRecordLoader::Run(CReading& reading, HWND hWnd, UINT nMsg, const std::wstring& strFolder,
                        const std::vector<KxRecordRow>& deleted)
{
    const bool bFolderExists = IsFolder(strFolder);
    // No folder, no records: the index is not made ahead of the first save.
    if (!bFolderExists)
        return Deliver(reading, hWnd, nMsg,
                       std::make_unique<KxRecordLoad>(KxRecordLoad{true, KxIndexState::Failed, false, false, {}}));
    const std::string strIndex = AfxWideToUtf8(strFolder + L"records.db");
    if (!deleted.empty())
        ForgetDeleted(strIndex, deleted);
    DeliverFirstPage(reading, hWnd, nMsg, strIndex);

    auto pLoad = std::make_unique<KxRecordLoad>();
    pLoad->bComplete = true;
    pLoad->bFolderExists = true;
    CRecordIndex index;
    index.SetCancel(&reading.bStop);  // a window closed or read again cuts the index's statements and waits short
    pLoad->indexState = index.Open(strIndex, kIndexBusyMs);
    KxListing listing = KxListing::Stopped;
    KxScanResult scan;
    auto list = [&](std::vector<KxFoundFile>& files) {
        listing = reading.bStop ? KxListing::Stopped : ReadFolder(strFolder, reading.bStop, files);
        return listing;
    };
    if (!ReadRecords(index, list, scan) || reading.bStop)
        return;
    if (!scan.bIndexRead && index.LastCode() != SQLITE_OK)
        pLoad->indexState = IndexStateOf(index.LastCode());  // opened, but its rows could not be read
    pLoad->bFolderIncomplete = listing == KxListing::Partial;
    pLoad->rows = std::move(scan.rows);
    Deliver(reading, hWnd, nMsg, std::move(pLoad));
}

// The operator's delete takes the holder's data from the index at once,
// even when the window closes right after: this part is not cut short. If
// the index stays held, the reading's reconciliation forgets the rows (their
// images are gone) as soon as it can open it.
void CRecordLoader::ForgetDeleted(const std::string& strIndex, const std::vector<KxRecordRow>& deleted)
{
    CRecordIndex index;
    if (index.OpenToWrite(strIndex, kIndexBusyMs) == KxIndexState::Ready)
        index.Forget(deleted);
}

// The rows saved last, read before the index is checked and the folder
// read, which take seconds over 100,000 records.
void CRecordLoader::DeliverFirstPage(CReading& reading, HWND hWnd, UINT nMsg, const std::string& strIndex)
{
    CRecordIndex index;
    index.SetCancel(&reading.bStop);
    auto pPage = std::make_unique<KxRecordLoad>();
    pPage->bFolderExists = true;
    pPage->indexState = index.OpenToRead(strIndex, kIndexBusyMs);
    if (!reading.bStop && index.IsOpen() && index.Newest(kFirstPage, pPage->rows) && !pPage->rows.empty())
        Deliver(reading, hWnd, nMsg, std::move(pPage));
}
