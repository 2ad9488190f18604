#include "reader/ReadWorker.h"

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/poll_pause.h"
#include "core/record_format.h"
#include "core/record_path.h"
#include "core/status_table.h"
#include "core/texts.h"
#include "framework/afxconv.h"

CReadWorker::CReadWorker(CReaderLibrary& library, IReadView& view) : m_library(library), m_view(view) {}

CReadWorker::~CReadWorker()
{
    Stop(INFINITE);
}

bool CReadWorker::Start(const char* szAppDir)
{
    m_strAppDir = szAppDir;
    // 500 ms unless the long-run test shortens it (see core/poll_pause.h).
    m_pollPause = std::chrono::milliseconds(PollPauseMs(std::getenv(kPollPauseEnv)));
    m_pReadThread.reset(AfxBeginThread(&CReadWorker::ReadCardThreadProc, this, THREAD_PRIORITY_NORMAL, 0, 0, nullptr));
    return m_pReadThread != nullptr;
}

bool CReadWorker::Stop(DWORD dwWaitMs)
{
    m_bStopThread = 1;
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);  // a waiter between its test and its wait sees the flag
    }
    m_wake.notify_all();
    return !m_pReadThread || m_pReadThread->WaitForEnd(dwWaitMs);
}

void CReadWorker::RequestSave()
{
    ++m_nSaveRequests;
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
    }
    m_wake.notify_all();
}

UINT CReadWorker::ReadCardThreadProc(LPVOID pParam)
{
    static_cast<CReadWorker*>(pParam)->Run();
    return 0;
}

void CReadWorker::Run()
{
    while (!m_bStopThread)
    {
        ReadCardOnce();
        SaveWhileRequested();
        Pause();
    }
}

// The pause between two polls. A save asked for meanwhile is made at once,
// and the pause then runs to its end, so the polls keep their rhythm.
void CReadWorker::Pause()
{
    const auto end = std::chrono::steady_clock::now() + m_pollPause;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            const bool woken = m_wake.wait_until(lock, end, [this] { return m_bStopThread || m_nSaveRequests > 0; });
            if (!woken || m_bStopThread)
                return;
        }
        SaveWhileRequested();
    }
}

void CReadWorker::SaveWhileRequested()
{
    while (!m_bStopThread && m_nSaveRequests > 0)
    {
        --m_nSaveRequests;
        SaveRecord();
    }
}

void CReadWorker::ReadCardOnce()
{
    const int code = m_library.ReadCard();
    // First: the card before this read is withdrawn before the status is
    // written or anything of the new card fetched.
    m_publisher.PublishReaderCode(code);
    const StatusAction action = StatusForCode(code, m_bCardShown != 0);
    if (action.nCardShown >= 0)
        m_bCardShown = action.nCardShown;
    if (action.bWrite)
        WriteStatus(action.pszReader, action.pszMessage);
    if (code == VXRC_CARD_READ)
    {
        ShowIdentityRecord();
        AutoSave();
    }
}

void CReadWorker::WriteStatus(const char* pszReader, const char* pszMessage)
{
    const KxStatusWrite writes[] = {{KxStatusLine::ReaderState, kStatusBlank},
                                    {KxStatusLine::Message, kStatusBlank},
                                    {KxStatusLine::ReaderState, pszReader},
                                    {KxStatusLine::Message, pszMessage}};
    m_view.SetStatusTexts(writes, static_cast<int>(std::size(writes)));
}

void CReadWorker::WriteMessage(const char* pszMessage)
{
    const KxStatusWrite writes[] = {{KxStatusLine::Message, kStatusBlank}, {KxStatusLine::Message, pszMessage}};
    m_view.SetStatusTexts(writes, static_cast<int>(std::size(writes)));
}

// Shown, and remembered for the index should the card be saved.
void CReadWorker::ShowHolderText(KxHolderField field, const char* pszText)
{
    m_indexer.SetShown(field, pszText);
    m_publisher.SetShown(field, pszText);
    m_view.SetHolderText(field, pszText);
}

void CReadWorker::ShowIdentityRecord()
{
    using F = KxHolderField;
    // Each value is fetched just before it is used, in the card's order.
    ShowHolderText(F::Name, TrimSpaces(m_library.GetPropValue(VXRC_KEY_NAME).Str()).c_str());
    ShowHolderText(F::Sex, m_library.GetPropValue(VXRC_KEY_SEX));
    ShowHolderText(F::Nation, m_library.GetPropValue(VXRC_KEY_NATION));

    const CString strBirth = m_library.GetPropValue(VXRC_KEY_BIRTHDAY);
    const BirthPieces birth = SplitBirthDay(strBirth.Str());
    ShowHolderText(F::BirthYear, birth.year.c_str());
    ShowHolderText(F::BirthMonth, birth.month.c_str());
    ShowHolderText(F::BirthDay, birth.day.c_str());

    ShowHolderText(F::Address, m_library.GetPropValue(VXRC_KEY_ADDRESS));

    m_strIdNumber = m_library.GetPropValue(VXRC_KEY_IDNUM);
    ShowHolderText(F::IdNumber, m_strIdNumber);

    ShowHolderText(F::Issuer, m_library.GetPropValue(VXRC_KEY_ISSUER));

    const CString strStart = m_library.GetPropValue(VXRC_KEY_LIFE_START);
    const CString strEnd = m_library.GetPropValue(VXRC_KEY_LIFE_END);
    ShowHolderText(F::Validity, FormatValidity(strStart.Str(), strEnd.Str()).c_str());

    m_view.DrawHolderPhoto();
    // For the desk bridge, once the card is on screen: its photo is still
    // the file the window has just drawn.
    m_publisher.SetDates(strBirth, strStart, CString(TrimSpaces(strEnd.Str()).c_str()));
    std::wstring widePhoto;
    AfxAnsiToWide(m_strAppDir, widePhoto);
    m_publisher.PublishCard(widePhoto + L"zp.bmp");
}

// A card read again at once (put back on the reader, read twice) is saved
// once; a failed save is noted by no one, so the card's next read tries again.
void CReadWorker::AutoSave()
{
    if (m_bAutoSave && !m_recentSaves.SavedWithin(m_strIdNumber.Str(), CRecentSaves::Clock::now()))
        SaveRecord();
}

// The record of the card the library holds, filed under the number this
// thread took from that card.
void CReadWorker::SaveRecord()
{
    // An empty number and one that is no plain file name are both "no number".
    if (!IsSafeRecordName(m_strIdNumber.Str()))
    {
        WriteMessage(kTxtSaveFailed);
        return;
    }
    const CString strPath = RecordPath(m_strAppDir.Str(), m_strIdNumber.Str());
    std::wstring widePath;
    if (!AfxAnsiToWide(strPath, widePath) || m_library.SaveIDCard(widePath.c_str()) != VXRC_SAVED)
    {
        WriteMessage(kTxtSaveFailed);
        return;
    }
    // Filed in the index before anyone is told, so that a records window
    // refreshed by the news finds the row (while the index is unavailable
    // the row waits for a later save, and the image is listed alone).
    m_indexer.RecordSaved(widePath);
    m_recentSaves.NoteSaved(m_strIdNumber.Str(), CRecentSaves::Clock::now());
    // Print takes the new record from the moment the message says it is saved.
    m_view.RecordSaved(strPath);
    WriteMessage(kTxtSaveOk);
}
