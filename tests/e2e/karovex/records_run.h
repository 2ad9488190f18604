// The record query window of a Karovex run, driven from outside; records
// put in CardBmp\ as saves leave them (an image and an index row) or as a
// copy from elsewhere leaves them (an image alone); and the index read back.
#pragma once

#include "karovex_run.h"

#include <string>
#include <vector>

#include "res/resource.h"

constexpr char kRecordsTitle[] = "记录查询";
constexpr LONGLONG kDay = 24 * 60 * 60;  // seconds

// One record put in place before the program starts. Texts in the program's
// code page, as the list shows them.
struct RecordSeed
{
    std::string id;
    std::string name;       // with the other fields below, the index row
    std::string birthDate;  // "YYYY-MM-DD"
    LONGLONG secondsAgo;    // saved (the row) and last written (the file)
    bool indexed = true;    // false: the image alone
};

// A flat image of one colour, in PNG bytes (named .jpg: every image
// decoder reads it by its content).
bool WriteImage(const std::string& path, COLORREF colour, int width, int height);

class RecordsRun : public KarovexRun
{
protected:
    // "YYYY-MM-DD HH:MM:SS" of the local time secondsAgo before the test
    // began, as the list shows a saved time; the FILETIME of that moment.
    std::string ShownTime(LONGLONG secondsAgo) const;
    FILETIME FileTimeAgo(LONGLONG secondsAgo) const;

    std::string IndexPath() const { return AppDir() + "CardBmp\\records.db"; }
    // CardBmp\ made; each seed's image written (a small grey picture) with
    // its time, and its row filed in the index as a save files it.
    bool PutRecords(const std::vector<RecordSeed>& seeds);
    // An image with no row, last written secondsAgo.
    bool PutRecordFile(const std::string& id, LONGLONG secondsAgo);

    // A card the program reads and saves. The program is started with a
    // scenario that reads the cards in turn, a few polls apart.
    bool StartReading(const std::vector<std::pair<std::string, CardProps>>& cards);
    // Waits for the card's number on the main window, clicks save and waits
    // for the program to say it saved.
    bool SaveWhenShown(const std::string& id);

    // The query button clicked; the window found by its title.
    bool OpenRecords();  // and waits until the folder has been read
    bool WaitRead() const;
    HWND Rec(int id) const { return GetDlgItem(m_hwndRecords, id); }
    HWND List() const;
    std::vector<uidrv::ListRow> Rows() const;
    std::vector<std::string> Ids() const;  // the number column, top to bottom
    bool WaitIds(const std::vector<std::string>& ids) const;
    std::string Notice() const;
    bool WaitNotice(const std::string& text) const;
    bool Search(const std::string& text) const { return uidrv::SetControlText(Rec(IDC_REC_SEARCH), text); }
    bool Select(int row) const;

    // The index as the test reads it with SQLite: the numbers of its rows
    // (sorted), one column of one row, the integrity check's answer.
    std::vector<std::string> IndexedIds() const;
    std::string IndexValue(const std::string& id, const char* column) const;
    std::string IntegrityCheck() const;

    HWND m_hwndRecords = nullptr;

private:
    static FILETIME Now();
    const FILETIME m_ftNow = Now();
};
