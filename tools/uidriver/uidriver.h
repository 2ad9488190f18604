// Drives a Win32 program from another process, the way an operator would.
// Texts are ANSI byte strings in the code page of the driver, which is the
// program's code page too (both run in one Wine prefix or one Windows
// session). The driver must have the bitness of the program it reads:
// tooltip, list view and header records are read from the program's memory
// in its own layout.
#pragma once

#include "uicapture.h"
#include "uicontrols.h"
#include "uifiledialog.h"
#include "uiinput.h"
#include "uilistview.h"
#include "uimsgbox.h"
#include "uiprocess.h"
#include "uitooltips.h"
#include "uiwait.h"
#include "uiwindows.h"
