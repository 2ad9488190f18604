#include "recordswnd/RecordsDlg.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "core/texts.h"
#include "framework/afxconv.h"
#include "recordswnd/record_list.h"

BEGIN_MESSAGE_MAP(CRecordsDlg, CDialogEx)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_EN_CHANGE(IDC_REC_SEARCH, &CRecordsDlg::OnEnChangeSearch)
    ON_CBN_SELCHANGE(IDC_REC_PERIOD, &CRecordsDlg::OnCbnSelchangePeriod)
    ON_NOTIFY(LVN_GETDISPINFOA, IDC_REC_LIST, &CRecordsDlg::OnGetDispInfo)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_REC_LIST, &CRecordsDlg::OnColumnClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_REC_LIST, &CRecordsDlg::OnItemChanged)
    ON_NOTIFY(LVN_ODSTATECHANGED, IDC_REC_LIST, &CRecordsDlg::OnItemChanged)
    ON_MESSAGE(WM_DRAWITEM, &CRecordsDlg::OnDrawItem)
    ON_MESSAGE(WM_KX_RECORDS_CHANGED, &CRecordsDlg::OnRecordsChanged)
    ON_MESSAGE(WM_KX_RECORDS_LOADED, &CRecordsDlg::OnRecordsLoaded)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_REC_PRINT, &CRecordsDlg::OnBnClickedPrint)
    ON_BN_CLICKED(IDC_REC_OPEN_FOLDER, &CRecordsDlg::OnBnClickedOpenFolder)
    ON_BN_CLICKED(IDC_REC_EXPORT, &CRecordsDlg::OnBnClickedExport)
    ON_BN_CLICKED(IDC_REC_DELETE, &CRecordsDlg::OnBnClickedDelete)
END_MESSAGE_MAP()

namespace
{

const KxPeriod kPeriods[] = {KxPeriod::Today, KxPeriod::Last7Days, KxPeriod::Last30Days, KxPeriod::All};
constexpr int kDefaultPeriod = 3;  // 全部: nothing saved is hidden at first

CString WindowText(HWND hWnd)
{
    const int cch = ::GetWindowTextLengthA(hWnd);
    std::string text(static_cast<size_t>(cch) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(hWnd, text.data(), cch + 1)));
    return CString(std::move(text));
}

// The list's cell: the saved time without the ISO 'T'.
const std::string& CellOf(const KxRecordRow& row, int nColumn, std::string& scratch)
{
    switch (nColumn)
    {
    case 0:
        return row.idNumber;
    case 1:
        return row.name;
    case 2:
        return row.sex;
    case 3:
        return row.birthDate;
    default:
        scratch = row.lastSaved;
        std::replace(scratch.begin(), scratch.end(), 'T', ' ');
        return scratch;
    }
}

}  // namespace

CRecordsDlg::CRecordsDlg(CWnd* pOwner, const CString& strAppDir) : CDialogEx(IDD, pOwner), m_strAppDir(strAppDir) {}

void CRecordsDlg::Show()
{
    if (!m_hWnd && !Create())
        return;
    if (IsIconic())
        ::ShowWindow(m_hWnd, SW_RESTORE);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
}

// Posted, not done here: the worker that saved is waiting on the sent
// message that brought the news, and the folder may take a while to read.
void CRecordsDlg::OnRecordSaved()
{
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_KX_RECORDS_CHANGED, 0, 0);
}

LRESULT CRecordsDlg::OnRecordsChanged(WPARAM, LPARAM)
{
    Reload();
    return 0;
}

BOOL CRecordsDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_list.SubclassDlgItem(IDC_REC_LIST, this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    SetTexts();
    CreateColumns();
    ::SendDlgItemMessageA(m_hWnd, IDC_REC_PERIOD, CB_SETCURSEL, kDefaultPeriod, 0);
    PlaceWindow();
    m_bListComplete = false;
    Reload();
    return TRUE;  // the search box has the focus: the first thing an operator does is type
}

// Escape closes (IDCANCEL); Enter alone never does.
void CRecordsDlg::OnOK() {}

BOOL CRecordsDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        const HWND hSearch = GetDlgItem(IDC_REC_SEARCH);
        const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
        if (pMsg->wParam == VK_F5)
            return Reload(), TRUE;
        if (pMsg->wParam == VK_RETURN && pMsg->hwnd == hSearch)
            return FocusList(), TRUE;
        if (pMsg->wParam == VK_DELETE && pMsg->hwnd != hSearch)
            return OnBnClickedDelete(), TRUE;
        if (pMsg->wParam == 'P' && bCtrl)
            return OnBnClickedPrint(), TRUE;
    }
    return CDialogEx::PreTranslateMessage(pMsg);
}

void CRecordsDlg::FocusList()
{
    ::SetFocus(m_list);
    if (m_list.GetSelectedCount() == 0 && !m_vecShown.empty())
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CRecordsDlg::OnEnChangeSearch()
{
    Requery();
}

void CRecordsDlg::OnCbnSelchangePeriod()
{
    Requery();
}

// The folder is read on the loader's thread; the list shows what it had
// meanwhile, and each result as it comes (OnRecordsLoaded).
void CRecordsDlg::Reload(std::vector<KxRecordRow> deleted)
{
    m_folder.SetAppDir(m_strAppDir);
    m_loader.Start(m_hWnd, WM_KX_RECORDS_LOADED, m_folder.Folder(), std::move(deleted));
    ShowNotice();
}

LRESULT CRecordsDlg::OnRecordsLoaded(WPARAM, LPARAM)
{
    std::unique_ptr<KxRecordLoad> pLoad = m_loader.Take();
    // A first page stands in for nothing yet: once the whole list is here,
    // the index's newest rows would hide it (and could bring back a record
    // just deleted while another program held the index).
    if (!pLoad || (!pLoad->bComplete && m_bListComplete))
        return 0;
    m_bListComplete = pLoad->bComplete;
    const std::vector<std::string> selected = SelectedIds();
    m_folder.Apply(std::move(*pLoad));
    m_preview.Load(std::wstring());  // a record saved again has a new image
    SortRows(m_folder.Rows(), m_sortColumn, m_bSortAscending);
    Refilter(selected);
    return 0;
}

// A reading in progress ends with the window: its result has nowhere to go.
void CRecordsDlg::OnDestroy()
{
    m_loader.Stop();
}

void CRecordsDlg::Requery()
{
    Refilter(SelectedIds());
}

// The records of the search and the period, in the order of the sorted
// rows: a keystroke filters what is in memory. selected: the numbers of
// the records to keep selected (read before the rows changed).
void CRecordsDlg::Refilter(const std::vector<std::string>& selected)
{
    const int nPeriod = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_REC_PERIOD, CB_GETCURSEL, 0, 0));
    const KxPeriod period = nPeriod >= 0 && nPeriod < 4 ? kPeriods[nPeriod] : KxPeriod::All;
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    const std::string strCutoff = PeriodCutoff(period, st.wYear, st.wMonth, st.wDay);
    const std::string strSearch = AfxAnsiToUtf8(WindowText(GetDlgItem(IDC_REC_SEARCH)));
    const std::vector<KxRecordRow>& rows = m_folder.Rows();
    m_vecShown.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].lastSaved >= strCutoff && MatchesSearch(rows[i], strSearch))
            m_vecShown.push_back(i);
    ShowRows(selected);
}

const KxRecordRow* CRecordsDlg::Row(int nItem)
{
    if (nItem < 0 || static_cast<size_t>(nItem) >= m_vecShown.size())
        return nullptr;
    return &m_folder.Rows()[m_vecShown[nItem]];
}

std::vector<KxRecordRow> CRecordsDlg::ListedRows()
{
    std::vector<KxRecordRow> rows;
    rows.reserve(m_vecShown.size());
    for (const size_t i : m_vecShown)
        rows.push_back(m_folder.Rows()[i]);
    return rows;
}

std::vector<std::string> CRecordsDlg::SelectedIds()
{
    std::vector<std::string> ids;
    for (const KxRecordRow& row : SelectedRows())
        ids.push_back(row.idNumber);
    return ids;
}

// The rows as they now are; the records selected before stay selected.
void CRecordsDlg::ShowRows(const std::vector<std::string>& selected)
{
    // The list reports each row it changes; the preview follows once, below.
    m_bShowingRows = true;
    // Clearing a state over all rows walks every row: only when there is one.
    if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0 || m_list.GetNextItem(-1, LVNI_FOCUSED) >= 0)
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemCountEx(static_cast<int>(m_vecShown.size()));
    if (!selected.empty())
    {
        const std::unordered_set<std::string> keep(selected.begin(), selected.end());
        int nFirst = -1;
        for (size_t i = 0; i < m_vecShown.size(); ++i)
        {
            if (!keep.count(Row(static_cast<int>(i))->idNumber))
                continue;
            if (nFirst < 0)
                nFirst = static_cast<int>(i);
            m_list.SetItemState(static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
        }
        if (nFirst >= 0)
        {
            m_list.SetItemState(nFirst, LVIS_FOCUSED, LVIS_FOCUSED);
            m_list.EnsureVisible(nFirst);
        }
    }
    m_bShowingRows = false;
    m_list.InvalidateRect(nullptr, FALSE);
    ShowNotice();
    UpdatePreview();
}

void CRecordsDlg::ShowNotice()
{
    char szCount[64];
    std::snprintf(szCount, sizeof szCount, kTxtRecCount, static_cast<int>(m_vecShown.size()));
    std::string text = szCount;
    const char* pszIndex = nullptr;
    switch (m_folder.IndexState())
    {
    case KxIndexState::Locked:
        pszIndex = kTxtRecIndexLocked;
        break;
    case KxIndexState::ReadOnly:
        pszIndex = kTxtRecIndexReadOnly;
        break;
    case KxIndexState::NewerSchema:
        pszIndex = kTxtRecIndexNewer;
        break;
    case KxIndexState::SetAside:
        pszIndex = kTxtRecIndexSetAside;
        break;
    case KxIndexState::Failed:
        pszIndex = m_folder.FolderExists() ? kTxtRecIndexFailed : nullptr;
        break;
    case KxIndexState::Ready:
        break;
    }
    if (m_folder.FolderIncomplete())
        pszIndex = kTxtRecFolderIncomplete;
    if (m_loader.IsReading())
        pszIndex = kTxtRecLoading;  // what the index says follows with the rows
    for (const char* psz : {pszIndex, static_cast<const char*>(m_strNotice)})
        if (psz && *psz)
            text += std::string("    ") + psz;
    ::SetDlgItemTextA(m_hWnd, IDC_REC_NOTICE, text.c_str());
}

void CRecordsDlg::Notify(const CString& strNotice)
{
    m_strNotice = strNotice;
    ShowNotice();
}

void CRecordsDlg::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMLVDISPINFOA*>(pNMHDR);
    *pResult = 0;
    LVITEMA& item = pInfo->item;
    const KxRecordRow* pRow = Row(item.iItem);
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0 || !pRow)
        return;
    std::string scratch;
    m_strDispText = AfxUtf8ToAnsi(CellOf(*pRow, item.iSubItem, scratch));
    ::lstrcpynA(item.pszText, m_strDispText, item.cchTextMax);
}

void CRecordsDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const int nColumn = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
    *pResult = 0;
    if (nColumn < 0 || nColumn > static_cast<int>(KxRecordColumn::Saved))
        return;
    const auto column = static_cast<KxRecordColumn>(nColumn);
    // A second click turns the order round; a new column starts with its
    // natural order: newest saves first, everything else A to Z.
    m_bSortAscending = column == m_sortColumn ? !m_bSortAscending : column != KxRecordColumn::Saved;
    m_sortColumn = column;
    const std::vector<std::string> selected = SelectedIds();
    SortRows(m_folder.Rows(), m_sortColumn, m_bSortAscending);
    m_list.SetSortArrow(nColumn, m_bSortAscending);
    Refilter(selected);
}

void CRecordsDlg::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bShowingRows)
        UpdatePreview();
}

void CRecordsDlg::UpdatePreview()
{
    const int nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
    const KxRecordRow* pRow = Row(nItem);
    const std::wstring strPath = pRow ? m_folder.PathOf(*pRow) : std::wstring();
    if (strPath == m_preview.Path())
        return;
    m_preview.Load(strPath);
    ::InvalidateRect(GetDlgItem(IDC_REC_PREVIEW), nullptr, FALSE);
}

LRESULT CRecordsDlg::OnDrawItem(WPARAM, LPARAM lParam)
{
    const auto* pDraw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (pDraw->CtlID != IDC_REC_PREVIEW)
        return FALSE;
    m_preview.Draw(pDraw->hDC, pDraw->rcItem);
    return TRUE;
}

std::vector<KxRecordRow> CRecordsDlg::SelectedRows()
{
    std::vector<KxRecordRow> rows;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        if (const KxRecordRow* pRow = Row(i))
            rows.push_back(*pRow);
    return rows;
}
