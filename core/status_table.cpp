#include "core/status_table.h"

#include "core/texts.h"

StatusAction StatusForCode(int code, bool bCardShown)
{
    constexpr StatusAction kNothing{-1, false, nullptr, nullptr};
    switch (code)
    {
    case 1:
        return {1, true, kTxtReaderConnected, kTxtReadOk};
    case -1:
        return {0, true, kTxtReaderNotConnected, ""};
    case -2:
        // A record on display stays with the texts of the poll that showed it.
        return bCardShown ? kNothing : StatusAction{-1, true, kTxtReaderConnected, kTxtNoCard};
    case -3:
        return {-1, true, kTxtReaderConnected, kTxtSelectFailed};
    case -4:
        return {-1, true, kTxtReaderConnected, kTxtReadFailed};
    default:
        return kNothing;
    }
}
