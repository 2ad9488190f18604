// Reconciling the index with the records folder: the files are the truth.
#pragma once

#include "records/record_row.h"

#include <string>
#include <vector>

// A file found in CardBmp\.
struct KxFoundFile
{
    std::string fileName;  // "11010519491231002X.jpg", UTF-8
    std::string modified;  // local time, ISO 8601: "2026-12-17T15:04:05"
};

struct KxScanResult
{
    std::vector<KxRecordRow> rows;        // to list: indexed rows with a file, and record files with no row
    std::vector<std::string> droppedIds;  // indexed rows whose file is gone
};

// Record files are "<number>.jpg" (extension in any case) with a number
// IsSafeRecordName accepts; numbers compare with ASCII letters in any case,
// as Windows compares file names. Other files are ignored. Indexed rows keep
// their order, files without a row follow in the folder's order.
KxScanResult ReconcileRecords(const std::vector<KxRecordRow>& indexed, const std::vector<KxFoundFile>& files);
