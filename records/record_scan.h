// Reconciling the index with the records folder: the files are the truth.
#pragma once

#include "records/record_row.h"

#include <functional>
#include <string>
#include <vector>

class CRecordIndex;

// A file found in CardBmp\.
struct KxFoundFile
{
    std::string fileName;  // "11010519491231002X.jpg", UTF-8
    std::string modified;  // local time, ISO 8601: "2026-12-17T15:04:05"
};

struct KxScanResult
{
    std::vector<KxRecordRow> rows;     // to list: indexed rows with a file, and record files with no row
    std::vector<KxRecordRow> dropped;  // indexed rows whose file is gone, as they were read
    bool bIndexRead = true;            // false: the index was open but its rows could not be read
};

// How a listing of the folder ended.
enum class KxListing
{
    Whole,
    Partial,  // the folder could not be read to its end (gone, denied, a network error)
    Stopped   // asked to stop: nothing is to be made of it
};

// Record files are "<number>.jpg" (extension in any case) with a number
// IsSafeRecordName accepts; numbers compare with ASCII letters in any case,
// as Windows compares file names. Other files are ignored. Indexed rows keep
// their order, files without a row follow in the folder's order. After a
// listing that was not whole, no row counts as gone: every indexed row is
// listed and none dropped.
KxScanResult ReconcileRecords(const std::vector<KxRecordRow>& indexed, const std::vector<KxFoundFile>& files,
                              KxListing listing = KxListing::Whole);

// Lists the folder's files into its argument.
using KxListFolderFn = std::function<KxListing(std::vector<KxFoundFile>&)>;

// The records as they are: the index's rows (when it is open) read before
// the folder, since a save writes its file before its row, so that a save
// landing in between lists its file, never drops its row; then the rows
// whose file is gone forgotten, each only while unchanged since it was read.
// False when stopped.
bool ReadRecords(CRecordIndex& index, const KxListFolderFn& listFolder, KxScanResult& result);
