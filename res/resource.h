// Resource and control ids of Karovex.exe (shared by the resource script,
// the program and its tests).
#pragma once

#define IDD_MAIN_DIALOG 102
#define IDD_RECORDS 103
#define IDR_MAINFRAME 128
#define IDB_BACKGROUND 136
#define IDB_SAVE 155
#define IDB_SAVE_HOVER 156
#define IDB_PRINT 157
#define IDB_PRINT_HOVER 158
#define IDB_QUERY 159
#define IDB_QUERY_HOVER 160
#define IDB_EXIT 161
#define IDB_EXIT_HOVER 162
#define IDR_OCRB_FONT 166

#define IDC_BTN_PRINT 1000
#define IDC_BTN_SAVE 1001
#define IDC_BTN_QUERY 1002
#define IDC_BTN_EXIT 1003
#define IDC_MESSAGE 1005
#define IDC_NAME 1013
#define IDC_SEX 1014
#define IDC_NATION 1015
#define IDC_BIRTH_YEAR 1016
#define IDC_BIRTH_MONTH 1017
#define IDC_BIRTH_DAY 1018
#define IDC_ADDRESS 1019
#define IDC_ID_NUMBER 1020
#define IDC_ISSUER 1021
#define IDC_VALIDITY 1022
#define IDC_PHOTO 1023
#define IDC_READER_STATE 1024

// The record query window (IDD_RECORDS); 关闭 is IDCANCEL.
#define IDC_REC_SEARCH_LABEL 1100
#define IDC_REC_SEARCH 1101
#define IDC_REC_PERIOD_LABEL 1102
#define IDC_REC_PERIOD 1103
#define IDC_REC_LIST 1104
#define IDC_REC_PREVIEW 1105
#define IDC_REC_NOTICE 1106
#define IDC_REC_PRINT 1107
#define IDC_REC_OPEN_FOLDER 1108
#define IDC_REC_EXPORT 1109
#define IDC_REC_DELETE 1110
