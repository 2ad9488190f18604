// The GDI objects and device contexts our framework's owners hold now
// (objects, contexts): a test compares them before and after.
#pragma once

#include <utility>

#include "framework/afxgdi.h"

inline std::pair<LONG, LONG> LiveGdiCounts()
{
    LONG nObjects = 0, nDCs = 0;
    AfxGetLiveGdiCounts(&nObjects, &nDCs);
    return {nObjects, nDCs};
}
