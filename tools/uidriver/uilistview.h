// A report-view list view of another process: its columns, rows and
// selection, read and changed from outside. Works for virtual lists
// (LVS_OWNERDATA) too: the list view asks its owner for each cell.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace uidrv
{

using ListRow = std::vector<std::string>;  // one text per column

std::optional<int> ListViewItemCount(HWND hwndList);
// The header's texts in column-index order (not the displayed order).
std::optional<std::vector<std::string>> ListViewColumns(HWND hwndList);
// Texts longer than 1023 bytes come back cut.
std::optional<std::string> ListViewCellText(HWND hwndList, int row, int column);
// Rows first..first+count-1 (count < 0: to the end), every column of each.
std::optional<std::vector<ListRow>> ListViewRows(HWND hwndList, int first = 0, int count = -1);
std::optional<std::vector<int>> ListViewSelectedRows(HWND hwndList);

// Selects this one row (and focuses it) by LVM_SETITEMSTATE, unselecting
// the others, and scrolls it into view; the owner gets LVN_ITEMCHANGED.
bool SelectListViewRow(HWND hwndList, int row);
// Real pointer click on the row's first cell, scrolled into view first.
bool ClickListViewRow(HWND hwndList, int row, bool bDouble = false);
// Real pointer click on a column header: the owner gets LVN_COLUMNCLICK.
bool ClickListViewHeader(HWND hwndList, int column);

}  // namespace uidrv
