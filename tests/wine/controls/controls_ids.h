#pragma once
#define IDD_CTL_TEST 100
// The program's own ids where the parent treats them specially: 1013..1022
// get black text from the parent.
#define IDC_T_HOVER 1000
#define IDC_T_PLAIN 1001
#define IDC_T_STATUS 1005
#define IDC_T_HOLDER 1013
#define IDC_T_PHOTO 1023
