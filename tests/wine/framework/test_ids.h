#pragma once
#define IDD_TEST 100
#define IDC_T_BUTTON 10
#define IDC_T_BUTTON2 11
#define IDC_T_LABEL 12
#define IDC_T_LABEL2 13
// The program's button images, as fixtures with real detail.
#define IDB_T_SAVE 200
#define IDB_T_SAVE_HOVER 201
#define IDB_T_PRINT 202
