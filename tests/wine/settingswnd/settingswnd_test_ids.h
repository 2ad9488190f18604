#pragma once

// A stand-in for the main window: a top-level dialog with an edit box that
// holds the focus, as another program's field would.
#define IDD_T_HOST 900
#define IDC_T_EDIT 901
