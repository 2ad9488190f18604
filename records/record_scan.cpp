/*
 * Merges the rows the index remembers with the image files found in the folder into one list.
 * ReadRecords gathers both sides and hands them to ReconcileRecords, which matches them by
 * case-folded number. Rows it reports as dropped are then forgotten by the index, but only if the
 * index could be read.
 */
#include "records/record_scan.h"

#include "core/record_path.h"
#include "records/RecordIndex.h"

#include <unordered_set>

namespace
{

// Windows compares file names without case; numbers are ASCII.
std::string FoldAscii(std::string text)
{
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// The number a record file is named after, or "" for any other file.
std::string RecordNumber(const std::string& fileName)
{
    // The last dot splits the name: "11010519491231002x.JPG" gives "11010519491231002x", its case
    // kept as on disk.
    const std::string::size_type dot = fileName.rfind('.');
    if (dot == std::string::npos || FoldAscii(fileName.substr(dot)) != ".JPG")
        return {};
    std::string number = fileName.substr(0, dot);
    return IsSafeRecordName(number) ? number : std::string();
}

// The file tells only its number, name and time, so firstSaved stays empty and nSaveCount 0.
KxRecordRow UnindexedRow(const std::string& number, const KxFoundFile& file)
{
    KxRecordRow row;
    row.idNumber = number;
    row.fileName = file.fileName;
    row.lastSaved = file.modified;
    row.bIndexed = false;
    return row;
}

}  // namespace

KxScanResult ReconcileRecords(const std::vector<KxRecordRow>& indexed, const std::vector<KxFoundFile>& files,
                              KxListing listing)
{
    std::unordered_set<std::string> onDisk;
    for (const KxFoundFile& file : files)
    {
        const std::string number = RecordNumber(file.fileName);
        if (!number.empty())
            onDisk.insert(FoldAscii(number));
    }
    KxScanResult result;
    std::unordered_set<std::string> listed;
    for (const KxRecordRow& row : indexed)
    {
        std::string key = FoldAscii(row.idNumber);
        // A repeated number goes to neither list: the first row wins.
        if (listing == KxListing::Whole && onDisk.count(key) == 0)
            result.dropped.push_back(row);
        else if (listed.insert(std::move(key)).second)
            result.rows.push_back(row);
    }
    for (const KxFoundFile& file : files)
    {
        const std::string number = RecordNumber(file.fileName);
        // Numbers listed from the index are already in the set, so only files without a row get
        // through.
        if (!number.empty() && listed.insert(FoldAscii(number)).second)
            result.rows.push_back(UnindexedRow(number, file));
    }
    return result;
}

bool ReadRecords(CRecordIndex& index, const KxListFolderFn& listFolder, KxScanResult& result)
{
    std::vector<KxRecordRow> indexed;
    // A closed index counts as read, with no rows.
    const bool bIndexRead = !index.IsOpen() || index.AllRows(indexed);
    std::vector<KxFoundFile> files;
    const KxListing listing = listFolder(files);
    // Leaves result untouched and the index unchanged.
    if (listing == KxListing::Stopped)
        return false;
    result = ReconcileRecords(indexed, files, listing);
    // Set after the assignment above, which resets it to true.
    result.bIndexRead = bIndexRead;
    if (bIndexRead && index.IsOpen() && !result.dropped.empty())
        index.Forget(result.dropped);
    return true;
}
