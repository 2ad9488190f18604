/*
 * Reads and drives a list view of another process. Most calls follow one pattern: write a record
 * into a block of the program's memory, send a message that points to it, and read the answer
 * back. The click functions fetch a rectangle in that way, turn it into a screen point and use
 * real pointer input, so they bring the window to the front first. Loops over rows or columns send
 * separate messages and are no snapshot: the program may change the list in between.
 */
#include "uilistview.h"

#include "uiinput.h"
#include "uiremote.h"
#include "uiwindows.h"

#include <commctrl.h>

#include <algorithm>

namespace uidrv
{
namespace
{

// Remote block: the record (LVITEMA, HDITEMA or RECT), then a text buffer.
// List view and header messages carry pointers that are not marshalled
// between processes, so both live in the program's memory.
constexpr size_t kTextOffset = 256;
constexpr size_t kTextSize = 1024;
static_assert(sizeof(LVITEMA) <= kTextOffset && sizeof(HDITEMA) <= kTextOffset, "record overlaps the text");

// A block of 1280 bytes: 256 for the record and 1024 for the text. Text() and Record() give
// addresses in the other process, fit for messages and records but not to be dereferenced here.
class CListViewMemory : public CRemoteMemory
{
public:
    explicit CListViewMemory(HWND hwnd) : CRemoteMemory(ProcessOf(hwnd), kTextOffset + kTextSize) {}
    LPSTR Text() const { return reinterpret_cast<LPSTR>(Address(kTextOffset)); }
    LPARAM Record() const { return reinterpret_cast<LPARAM>(Address()); }
};

HWND HeaderOf(HWND hwndList)
{
    LRESULT header = 0;
    // A window handle means the same in both processes, so this answer needs no remote block.
    return SendTimed(hwndList, LVM_GETHEADER, 0, 0, &header) ? reinterpret_cast<HWND>(header) : nullptr;
}

std::optional<std::string> ReadCell(HWND hwndList, CListViewMemory& mem, int row, int column)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = mem.Text();
    item.cchTextMax = kTextSize;
    const char empty = '\0';
    // The record is written anew for each cell because the answer may have replaced pszText.
    // Clearing the first byte keeps the previous cell's text from being taken for this one's. The
    // message's own result is a text length, where 0 is just an empty cell, so it is not tested.
    if (!mem.Write(0, &item, sizeof(item)) || !mem.Write(kTextOffset, &empty, 1) ||
        !SendTimed(hwndList, LVM_GETITEMTEXTA, row, mem.Record()) || !mem.Read(0, &item, sizeof(item)))
        return std::nullopt;
    // The list view may answer with the owner's own pointer instead of
    // copying into our buffer.
    std::string text;
    if (!item.pszText || !mem.ReadString(item.pszText, kTextSize - 1, &text))
        return std::nullopt;
    return text;
}

// A rectangle in a window's client coordinates, cut to its client area;
// the centre of what is left, on the screen.
std::optional<POINT> VisibleCentre(HWND hwnd, RECT rc)
{
    RECT client = {}, shown = {};
    // An item scrolled fully out of view has no intersection and yields nullopt. One that spans
    // -100 to 60 in a client area 200 wide is cut to 0 to 60 and clicked at 30; its uncut centre,
    // -20, would lie outside.
    if (!GetClientRect(hwnd, &client) || !IntersectRect(&shown, &rc, &client))
        return std::nullopt;
    POINT pt{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
    ClientToScreen(hwnd, &pt);
    return pt;
}

// RECT messages (LVM_GETITEMRECT, HDM_GETITEMRECT) answered in the
// program's memory; `code` goes in rc.left as the list view asks.
std::optional<RECT> RemoteRect(HWND hwnd, UINT msg, int index, LONG code)
{
    CListViewMemory mem(hwnd);
    RECT rc = {code, 0, 0, 0};
    LRESULT ok = 0;
    // A zero result means the control has no rectangle for that index, and the block then still
    // holds the request.
    if (!mem.Write(0, &rc, sizeof(rc)) || !SendTimed(hwnd, msg, index, mem.Record(), &ok) || !ok ||
        !mem.Read(0, &rc, sizeof(rc)))
        return std::nullopt;
    return rc;
}

bool SetState(HWND hwndList, CListViewMemory& mem, int row, UINT state)
{
    LVITEMA item = {};
    // Only the bits in the mask change: state 0 clears selection and focus and leaves the row's
    // other state bits alone.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = state;
    LRESULT ok = 0;
    return mem.Write(0, &item, sizeof(item)) &&
           SendTimed(hwndList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), mem.Record(), &ok) && ok;
}

bool EnsureVisible(HWND hwndList, int row)
{
    LRESULT ok = 0;
    // FALSE refuses partial visibility, so a row that is half in view is scrolled until it shows
    // whole.
    return SendTimed(hwndList, LVM_ENSUREVISIBLE, row, FALSE, &ok) && ok;
}

}  // namespace

std::optional<int> ListViewItemCount(HWND hwndList)
{
    LRESULT count = 0;
    if (!SendTimed(hwndList, LVM_GETITEMCOUNT, 0, 0, &count))
        return std::nullopt;
    return static_cast<int>(count);
}

std::optional<std::vector<std::string>> ListViewColumns(HWND hwndList)
{
    HWND hwndHeader = HeaderOf(hwndList);
    CListViewMemory mem(hwndList);
    LRESULT count = 0;
    if (!hwndHeader || !mem.Ok() || !SendTimed(hwndHeader, HDM_GETITEMCOUNT, 0, 0, &count) || count < 0)
        return std::nullopt;
    std::vector<std::string> columns;
    for (int i = 0; i < count; ++i)
    {
        HDITEMA item = {};
        item.mask = HDI_TEXT;
        item.pszText = mem.Text();
        item.cchTextMax = kTextSize;
        char text[kTextSize] = "";
        LRESULT ok = 0;
        // The local buffer serves twice: its first byte, still zero, clears the remote text, then
        // the whole remote text is read over it.
        if (!mem.Write(0, &item, sizeof(item)) || !mem.Write(kTextOffset, text, 1) ||
            !SendTimed(hwndHeader, HDM_GETITEMA, i, mem.Record(), &ok) || !ok ||
            !mem.Read(kTextOffset, text, sizeof(text)))
            return std::nullopt;
        // Guarantees an end for push_back, which reads up to a zero byte.
        text[kTextSize - 1] = '\0';
        columns.push_back(text);
    }
    return columns;
}

std::optional<std::string> ListViewCellText(HWND hwndList, int row, int column)
{
    CListViewMemory mem(hwndList);
    return mem.Ok() ? ReadCell(hwndList, mem, row, column) : std::nullopt;
}

std::optional<std::vector<ListRow>> ListViewRows(HWND hwndList, int first, int count)
{
    const auto total = ListViewItemCount(hwndList);
    const auto columns = ListViewColumns(hwndList);
    // One block is shared by all the cells, where ListViewCellText sets one up for each call.
    CListViewMemory mem(hwndList);
    if (!total || !columns || !mem.Ok() || first < 0)
        return std::nullopt;
    // With 10 rows, first 8 and count 5, end is min(10, 13) = 10, giving rows 8 and 9. A first
    // beyond the last row gives an empty list, not a failure.
    const int end = count < 0 ? *total : std::min(*total, first + count);
    std::vector<ListRow> rows;
    for (int row = first; row < end; ++row)
    {
        ListRow cells;
        for (int column = 0; column < static_cast<int>(columns->size()); ++column)
        {
            auto text = ReadCell(hwndList, mem, row, column);
            // No partial table is returned: a single unreadable cell fails the whole call.
            if (!text)
                return std::nullopt;
            cells.push_back(*text);
        }
        rows.push_back(cells);
    }
    return rows;
}

std::optional<std::vector<int>> ListViewSelectedRows(HWND hwndList)
{
    std::vector<int> rows;
    // The search starts after the given row, so -1 includes row 0. Each answer is the next start:
    // with rows 2 and 5 selected, the calls pass -1, 2 and 5 and get 2, 5 and -1.
    LRESULT row = -1;
    for (;;)
    {
        if (!SendTimed(hwndList, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED, &row))
            return std::nullopt;
        if (row < 0)
            return rows;
        rows.push_back(static_cast<int>(row));
    }
}

bool SelectListViewRow(HWND hwndList, int row)
{
    CListViewMemory mem(hwndList);
    const auto total = ListViewItemCount(hwndList);
    // A negative row has to stop here, since LVM_SETITEMSTATE takes -1 as every row.
    if (!mem.Ok() || !total || row < 0 || row >= *total)
        return false;
    // Clearing all rows comes first; done second, it would undo the new selection.
    return SetState(hwndList, mem, -1, 0) && SetState(hwndList, mem, row, LVIS_SELECTED | LVIS_FOCUSED) &&
           EnsureVisible(hwndList, row);
}

bool ClickListViewRow(HWND hwndList, int row, bool bDouble)
{
    // Scrolling must precede the rectangle request below, which answers for the current scroll
    // position.
    if (!EnsureVisible(hwndList, row) || !BringToFront(GetAncestor(hwndList, GA_ROOT)))
        return false;
    // The first cell's label: a click there selects the row whether or not
    // the list selects full rows.
    const auto rc = RemoteRect(hwndList, LVM_GETITEMRECT, row, LVIR_LABEL);
    const auto pt = rc ? VisibleCentre(hwndList, *rc) : std::nullopt;
    return pt && (bDouble ? MouseDoubleClickAt(*pt) : MouseClickAt(*pt));
}

bool ClickListViewHeader(HWND hwndList, int column)
{
    HWND hwndHeader = HeaderOf(hwndList);
    if (!hwndHeader || !BringToFront(GetAncestor(hwndList, GA_ROOT)))
        return false;
    // The header is a window of its own and answers in its own client coordinates, so the point is
    // worked out against it, not the list.
    const auto rc = RemoteRect(hwndHeader, HDM_GETITEMRECT, column, 0);
    const auto pt = rc ? VisibleCentre(hwndHeader, *rc) : std::nullopt;
    return pt && MouseClickAt(*pt);
}

}  // namespace uidrv
