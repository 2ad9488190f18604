#pragma once
#define IDD_TEST 100
#define IDC_T_BUTTON 10
#define IDC_T_BUTTON2 11
#define IDC_T_LABEL 12
#define IDC_T_LABEL2 13
