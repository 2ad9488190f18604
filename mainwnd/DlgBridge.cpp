// The main window's side of the desk bridge: the context menu (设置…,
// 关于 Karovex…), the title that says when local programs can read the
// card, and the origin questions the bridge posts.
#include "mainwnd/KarovexDlg.h"
#include "settingswnd/DeskMenu.h"

namespace
{

// The bridge's state is looked at this often besides the messages that
// say it changed (a listener that fails later posts nothing of its own).
constexpr UINT_PTR kBridgeTitleTimer = 0x4B58;  // distinct from any control's
constexpr UINT kBridgeTitlePeriodMs = 1000;

}  // namespace

void CKarovexDlg::SetBridgeControl(IBridgeControl* pBridge)
{
    m_pBridge = pBridge;
    m_pSettingsDlg.reset();
    m_pQuestionDlg.reset();
    if (m_hWnd)
        m_bridgeTitle.Refresh(m_pBridge);
}

void CKarovexDlg::StartBridgeTitle()
{
    m_bridgeTitle.Attach(m_hWnd);
    m_bridgeTitle.Refresh(m_pBridge);
    ::SetTimer(m_hWnd, kBridgeTitleTimer, kBridgeTitlePeriodMs, nullptr);
}

LRESULT CKarovexDlg::OnTimer(WPARAM wParam, LPARAM)
{
    if (m_typer.OnTimer(wParam))
        return 0;
    if (wParam != kBridgeTitleTimer)
        return Default();
    m_bridgeTitle.Refresh(m_pBridge);
    return 0;
}

LRESULT CKarovexDlg::OnBridgeState(WPARAM, LPARAM)
{
    FollowKeyboardSettings();
    m_bridgeTitle.Refresh(m_pBridge);
    return 0;
}

// A right click anywhere over the window (its labels and buttons pass the
// message on), or Shift+F10 / the menu key (lParam -1).
LRESULT CKarovexDlg::OnContextMenu(WPARAM, LPARAM lParam)
{
    ShowContextMenu(ContextMenuPoint(m_hWnd, lParam));
    return 0;
}

void CKarovexDlg::ShowContextMenu(POINT ptScreen)
{
    CDeskMenu menu;
    if (!menu.Create(m_pBridge != nullptr))
        return;
    switch (menu.Track(m_hWnd, ptScreen))
    {
    case ID_KX_SETTINGS:
        OpenSettings();
        break;
    case ID_KX_ABOUT:
        ShowAboutBox(m_hWnd);
        break;
    default:
        break;
    }
}

// One settings window at a time; chosen again, it comes to the front.
void CKarovexDlg::OpenSettings()
{
    if (!m_pBridge)
        return;
    if (!m_pSettingsDlg)
        m_pSettingsDlg = std::make_unique<CSettingsDlg>(this, *m_pBridge, m_typer);
    m_pSettingsDlg->Show();
}

// Posted by the bridge, and by the question window once answered.
LRESULT CKarovexDlg::OnBridgeQuestion(WPARAM, LPARAM)
{
    if (!m_pBridge)
        return 0;
    if (!m_pQuestionDlg)
        m_pQuestionDlg = std::make_unique<CQuestionDlg>(this, *m_pBridge);
    m_pQuestionDlg->OnQuestionPosted();
    return 0;
}
