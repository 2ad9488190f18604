// Resource and control ids of Karovex.exe (shared by the resource script,
// the program and its tests).
#pragma once

#define IDD_MAIN_DIALOG 102
#define IDD_RECORDS 103
#define IDD_BRIDGE_SETTINGS 104
#define IDD_BRIDGE_QUESTION 105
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

// The main window's context menu.
#define ID_KX_SETTINGS 32771
#define ID_KX_ABOUT 32772

// The settings window (IDD_BRIDGE_SETTINGS); 确定 and 取消 are IDOK and IDCANCEL.
#define IDC_BRG_ENABLE 1200
#define IDC_BRG_PORT_LABEL 1201
#define IDC_BRG_PORT 1202
#define IDC_BRG_STATUS 1203
#define IDC_BRG_ORIGINS_GROUP 1204
#define IDC_BRG_ORIGINS 1205
#define IDC_BRG_ORIGIN_EDIT 1206
#define IDC_BRG_ORIGIN_ADD 1207
#define IDC_BRG_ORIGIN_REMOVE 1208
#define IDC_BRG_ORIGIN_NOTE 1209
#define IDC_BRG_TOKEN_GROUP 1210
#define IDC_BRG_TOKEN 1211
#define IDC_BRG_TOKEN_COPY 1212
#define IDC_BRG_TOKEN_NEW 1213
#define IDC_BRG_TOKEN_NOTE 1214
#define IDC_BRG_HANDOVERS_GROUP 1215
#define IDC_BRG_HANDOVERS 1216
#define IDC_KEY_GROUP 1217
#define IDC_KEY_HOTKEY_LABEL 1218
#define IDC_KEY_HOTKEY 1219
#define IDC_KEY_NOTE 1220
#define IDC_KEY_TEMPLATE_LABEL 1221
#define IDC_KEY_TEMPLATE 1222
#define IDC_KEY_AUTOSAVE 1223
// 由管理员设置 beside a control whose setting a policy decides (hidden otherwise).
#define IDC_BRG_ENABLE_LOCK 1224
#define IDC_BRG_PORT_LOCK 1225
#define IDC_KEY_HOTKEY_LOCK 1226
#define IDC_KEY_TEMPLATE_LOCK 1227
#define IDC_KEY_AUTOSAVE_LOCK 1228
// The origins asked about in this run and not allowed, and 允许 for one.
#define IDC_BRG_ASKED_LABEL 1229
#define IDC_BRG_ASKED 1230
#define IDC_BRG_ASKED_ALLOW 1231
// Changes cannot be saved (the settings file is held by another program).
#define IDC_BRG_SAVE_NOTE 1232

// The question window (IDD_BRIDGE_QUESTION): no IDOK, no IDCANCEL.
#define IDC_ASK_TEXT 1250
#define IDC_ASK_ALLOW 1251
#define IDC_ASK_DENY 1252
