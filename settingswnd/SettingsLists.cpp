// The settings window's lists: the allowed origins, those asked about and
// not allowed, the token, the recent hand-overs.
#include <algorithm>
#include <string>

#include "bridge/origin.h"
#include "core/texts.h"
#include "records/handover_row.h"
#include "settingswnd/Clipboard.h"
#include "settingswnd/SettingsDlg.h"

namespace
{

constexpr int kHandoverRows = 50;  // as many as the list shows without much scrolling

bool Contains(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool SameRows(const std::vector<KxHandoverRow>& a, const std::vector<KxHandoverRow>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const KxHandoverRow& x, const KxHandoverRow& y) {
        return x.client == y.client && x.idNumber == y.idNumber && x.firstAt == y.firstAt && x.lastAt == y.lastAt &&
               x.nCount == y.nCount;
    });
}

// The log's names for the clients that are no web origin, as the operator knows them.
std::string ClientText(const std::string& client)
{
    if (client == "token")
        return kTxtSetClientToken;
    if (client == kHandoverKeyboard)
        return kTxtSetClientKeyboard;
    return client;
}

}  // namespace

void CSettingsDlg::ShowOrigins()
{
    const HWND hList = GetDlgItem(IDC_BRG_ORIGINS);
    ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
    for (const std::string& origin : m_vecOrigins)
        ::SendMessageA(hList, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(static_cast<const char*>(AfxUtf8ToAnsi(origin))));
}

void CSettingsDlg::ShowToken()
{
    ::SetDlgItemTextA(m_hWnd, IDC_BRG_TOKEN, m_token.c_str());
}

void CSettingsDlg::EnableButtons()
{
    const LRESULT nSelected = ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGINS, LB_GETCURSEL, 0, 0);
    ::EnableWindow(GetDlgItem(IDC_BRG_ORIGIN_REMOVE), nSelected != LB_ERR && !m_locks.bOrigins);
    const LRESULT nAsked = ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ASKED, LB_GETCURSEL, 0, 0);
    ::EnableWindow(GetDlgItem(IDC_BRG_ASKED_ALLOW), nAsked != LB_ERR && !m_locks.bOrigins);
    ::EnableWindow(GetDlgItem(IDC_BRG_TOKEN_COPY), !m_token.empty());
}

void CSettingsDlg::OnLbnSelchangeOrigins()
{
    EnableButtons();
}

void CSettingsDlg::OnBnClickedAddOrigin()
{
    if (AddTypedOrigin())
        ::SetFocus(GetDlgItem(IDC_BRG_ORIGIN_EDIT));
}

// The origin as the bridge will compare it, listed once. A text that is no
// origin stays in the box, selected, for the operator to correct.
BOOL CSettingsDlg::AddTypedOrigin()
{
    const HWND hEdit = GetDlgItem(IDC_BRG_ORIGIN_EDIT);
    const int cch = ::GetWindowTextLengthA(hEdit);
    std::string typed(static_cast<size_t>(cch) + 1, '\0');
    typed.resize(static_cast<size_t>(::GetWindowTextA(hEdit, typed.data(), cch + 1)));
    const auto refuse = [&](const char* pszNote) {
        SetNote(IDC_BRG_ORIGIN_NOTE, pszNote);
        ::SetFocus(hEdit);
        ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
        return FALSE;
    };
    if (typed.find_first_not_of(" \t") == std::string::npos)
        return refuse(kTxtSetOriginEmpty);
    const std::optional<std::string> origin = NormaliseOrigin(AfxAnsiToUtf8(CString(typed)));
    if (!origin)
        return refuse(kTxtSetOriginBad);

    auto it = std::find(m_vecOrigins.begin(), m_vecOrigins.end(), *origin);
    const bool bKnown = it != m_vecOrigins.end();
    if (!bKnown)
    {
        m_vecOrigins.push_back(*origin);
        ShowOrigins();
        it = m_vecOrigins.end() - 1;
    }
    ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGINS, LB_SETCURSEL, static_cast<WPARAM>(it - m_vecOrigins.begin()), 0);
    ::SetWindowTextA(hEdit, "");
    SetNote(IDC_BRG_ORIGIN_NOTE, bKnown ? kTxtSetOriginKnown : "");
    EnableButtons();
    return TRUE;
}

void CSettingsDlg::OnBnClickedRemoveOrigin()
{
    if (m_locks.bOrigins)
        return;  // Delete in the list, which a policy's list leaves enabled
    const LRESULT nSelected = ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGINS, LB_GETCURSEL, 0, 0);
    if (nSelected == LB_ERR || static_cast<size_t>(nSelected) >= m_vecOrigins.size())
        return;
    m_vecOrigins.erase(m_vecOrigins.begin() + nSelected);
    ShowOrigins();
    if (!m_vecOrigins.empty())
    {
        const size_t nNext = std::min(static_cast<size_t>(nSelected), m_vecOrigins.size() - 1);
        ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGINS, LB_SETCURSEL, nNext, 0);
    }
    SetNote(IDC_BRG_ORIGIN_NOTE, "");
    EnableButtons();
}

void CSettingsDlg::TakeNewBridgeOrigins()
{
    const std::vector<std::string> origins = m_bridge.Settings().origins;
    bool bAdded = false;
    for (const std::string& origin : origins)
    {
        if (!Contains(m_vecBridgeOrigins, origin) && !Contains(m_vecOrigins, origin))
        {
            m_vecOrigins.push_back(origin);
            bAdded = true;
        }
    }
    m_vecBridgeOrigins = origins;
    if (!bAdded)
        return;
    const LRESULT nSelected = ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGINS, LB_GETCURSEL, 0, 0);
    ShowOrigins();
    ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGINS, LB_SETCURSEL, static_cast<WPARAM>(nSelected), 0);
    EnableButtons();
}

void CSettingsDlg::RefreshAsked()
{
    std::vector<std::string> asked = m_bridge.UnansweredOrigins();
    asked.erase(std::remove_if(asked.begin(), asked.end(),
                               [this](const std::string& origin) { return Contains(m_vecOrigins, origin); }),
                asked.end());
    if (asked == m_vecAsked)
        return;
    const HWND hList = GetDlgItem(IDC_BRG_ASKED);
    const LRESULT nSelected = ::SendMessageA(hList, LB_GETCURSEL, 0, 0);
    const std::string selected = nSelected >= 0 && static_cast<size_t>(nSelected) < m_vecAsked.size()
                                     ? m_vecAsked[static_cast<size_t>(nSelected)]
                                     : "";
    m_vecAsked = std::move(asked);
    ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
    for (const std::string& origin : m_vecAsked)
        ::SendMessageA(hList, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(static_cast<const char*>(AfxUtf8ToAnsi(origin))));
    const auto it = std::find(m_vecAsked.begin(), m_vecAsked.end(), selected);
    if (!selected.empty() && it != m_vecAsked.end())
        ::SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(it - m_vecAsked.begin()), 0);
    EnableButtons();
}

void CSettingsDlg::OnLbnSelchangeAsked()
{
    EnableButtons();
}

// Allowed at once, as the question's 允许 would have: the bridge keeps it
// and serves it now, and it joins the allowed list (selected), which 确定
// keeps and 取消 does not take back.
void CSettingsDlg::OnBnClickedAllowAsked()
{
    const LRESULT nSelected = ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ASKED, LB_GETCURSEL, 0, 0);
    if (m_locks.bOrigins || nSelected < 0 || static_cast<size_t>(nSelected) >= m_vecAsked.size())
        return;
    const std::string origin = m_vecAsked[static_cast<size_t>(nSelected)];
    m_bridge.Answer(origin, true);
    TakeNewBridgeOrigins();
    if (!Contains(m_vecOrigins, origin))
    {
        m_vecOrigins.push_back(origin);
        ShowOrigins();
    }
    const auto it = std::find(m_vecOrigins.begin(), m_vecOrigins.end(), origin);
    ::SendDlgItemMessageA(m_hWnd, IDC_BRG_ORIGINS, LB_SETCURSEL, static_cast<WPARAM>(it - m_vecOrigins.begin()), 0);
    SetNote(IDC_BRG_ORIGIN_NOTE, "");
    RefreshAsked();
    EnableButtons();
}

void CSettingsDlg::OnBnClickedCopyToken()
{
    if (m_token.empty())
        return;
    SetNote(IDC_BRG_TOKEN_NOTE,
            CopyTextToClipboard(m_hWnd, CString(m_token)) ? kTxtSetTokenCopied : kTxtSetTokenCopyFailed);
}

// The new token replaces the old one with 确定; until then the bridge
// still answers to the old one.
void CSettingsDlg::OnBnClickedNewToken()
{
    m_token = m_bridge.MakeToken();
    ShowToken();
    SetNote(IDC_BRG_TOKEN_NOTE, kTxtSetTokenPending);
    EnableButtons();
}

void CSettingsDlg::RefreshHandovers()
{
    std::vector<KxHandoverRow> rows = m_bridge.RecentHandovers(kHandoverRows);
    if (SameRows(rows, m_vecHandovers))
        return;
    m_vecHandovers = std::move(rows);
    m_list.SetItemCountEx(static_cast<int>(m_vecHandovers.size()));
    m_list.InvalidateRect(nullptr, FALSE);
}

void CSettingsDlg::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMLVDISPINFOA*>(pNMHDR);
    *pResult = 0;
    LVITEMA& item = pInfo->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0 || item.iItem < 0 ||
        static_cast<size_t>(item.iItem) >= m_vecHandovers.size())
        return;
    const KxHandoverRow& row = m_vecHandovers[static_cast<size_t>(item.iItem)];
    std::string text;
    switch (item.iSubItem)
    {
    case 0:  // "2026-12-18T09:30:05" as "12-18 09:30:05": recent, so the year says little
        text = row.lastAt.size() == 19 && row.lastAt[10] == 'T' ? row.lastAt.substr(5) : row.lastAt;
        std::replace(text.begin(), text.end(), 'T', ' ');
        break;
    case 1:
        text = ClientText(row.client);
        break;
    case 2:
        text = MaskIdNumber(row.idNumber);
        break;
    default:
        text = std::to_string(row.nCount);
        break;
    }
    m_strDispText = CString(std::move(text));
    ::lstrcpynA(item.pszText, m_strDispText, item.cchTextMax);
}
