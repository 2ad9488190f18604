// The minimal dialog's templates and controls.
#pragma once
#define IDD_MIN 100
#define IDD_MIN_STATUS 101
#define IDC_MIN_MARKER 1000  // what the test driver takes for a main window's marker
#define IDC_MIN_READER_STATE 1001
#define IDC_MIN_MESSAGE 1002
