// One saved card record as the records window lists it. Every text is UTF-8
// (the Windows side converts from and to code page 936).
#pragma once

#include <string>

struct KxRecordRow
{
    std::string idNumber;                                                 // "11010519491231002X"
    std::string name, sex, nation, birthDate, address, issuer, validity;  // as shown on the main window
    std::string fileName;                                                 // "11010519491231002X.jpg"
    std::string firstSaved, lastSaved;                                    // local time, ISO 8601: "2026-12-17T15:04:05"
    int nSaveCount = 0;
    bool bIndexed = true;  // false: a record image the index has no row for
};
