// The record query window: the records this desk has saved, searchable by
// number or name and by period, with the selected record's image, and
// print, open folder, export and delete. Modeless and owned by the main
// window: the worker keeps polling and the main window's buttons keep
// working while it is open.
#pragma once

#include <string>
#include <vector>

#include "framework/afxwin.h"
#include "recordswnd/RecordFolder.h"
#include "recordswnd/RecordPreview.h"
#include "recordswnd/record_list.h"
#include "res/resource.h"

// Posted to itself when a save has changed the folder.
#define WM_KX_RECORDS_CHANGED (WM_APP + 10)
// Posted by the loader when a reading has a result.
#define WM_KX_RECORDS_LOADED (WM_APP + 11)

class CRecordsDlg : public CDialogEx
{
public:
    enum
    {
        IDD = IDD_RECORDS
    };

    // strAppDir: the program's folder, ending with a backslash.
    CRecordsDlg(CWnd* pOwner, const CString& strAppDir);

    // Opens the window, or brings it to the front when it is open.
    void Show();
    // A record was saved meanwhile: it is listed.
    void OnRecordSaved();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    void OnEnChangeSearch();
    void OnCbnSelchangePeriod();
    void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnDrawItem(WPARAM, LPARAM lParam);
    LRESULT OnRecordsChanged(WPARAM, LPARAM);
    LRESULT OnRecordsLoaded(WPARAM, LPARAM);
    void OnDestroy();
    void OnBnClickedPrint();
    void OnBnClickedOpenFolder();
    void OnBnClickedExport();
    void OnBnClickedDelete();
    DECLARE_MESSAGE_MAP()

private:
    // Set-up and layout (RecordsLayout.cpp).
    void SetTexts();
    void CreateColumns();
    void PlaceWindow();
    void Layout(int cx, int cy);
    int Scaled(int nPixels) const;

    // The list: the folder read again and sorted, or only filtered again.
    void Reload(std::vector<KxRecordRow> deleted = {});
    void Requery();
    void Refilter(const std::vector<std::string>& selected);
    void ShowRows(const std::vector<std::string>& selected);
    void ShowNotice();
    void Notify(const CString& strNotice);
    void UpdatePreview();
    void FocusList();
    // The listed record at a row of the list, or null.
    const KxRecordRow* Row(int nItem);
    std::vector<std::string> SelectedIds();
    std::vector<KxRecordRow> SelectedRows();
    std::vector<KxRecordRow> ListedRows();

    CString m_strAppDir;
    CRecordFolder m_folder;
    CRecordLoader m_loader;  // after m_folder: stopped before the folder goes
    CRecordPreview m_preview;
    CListCtrl m_list;
    bool m_bShowingRows = false;     // ShowRows is changing the list
    bool m_bListComplete = false;    // the whole list has come since the window opened
    std::vector<size_t> m_vecShown;  // the list's rows: positions in the folder's sorted rows
    KxRecordColumn m_sortColumn = KxRecordColumn::Saved;
    bool m_bSortAscending = false;
    CString m_strNotice;    // a one-line note of what just happened, beside the count
    CString m_strDispText;  // the cell text handed to the list last
    int m_nDpi = 96;
};
