// Every text the program shows. UTF-8 here, code page 936 in the binary.
#pragma once

// Start-up and exit.
inline constexpr char kTxtOleInitFailed[] = "初始化 OLE DLL失败！";
inline constexpr char kTxtFontLoadFailed[] = "加载自定义字体失败！";
inline constexpr char kTxtWorkerFailed[] = "读卡线程开启失败！";
inline constexpr char kTxtExitQuestion[] = "是否退出程序？";
inline constexpr char kTxtExitCaption[] = "提示";
inline constexpr char kTxtRegistryKey[] = "应用程序向导生成的本地应用程序";

// Button tooltips, in the order print, save, record query, exit.
inline constexpr char kTxtTipPrint[] = "打印";
inline constexpr char kTxtTipSave[] = "保存";
inline constexpr char kTxtTipQuery[] = "记录查询";
inline constexpr char kTxtTipExit[] = "退出";

// Status lines.
inline constexpr char kTxtReaderConnected[] = "身份证阅读器已连接";
inline constexpr char kTxtReaderNotConnected[] = "身份证阅读器未连接...";
inline constexpr char kTxtReadOk[] = "读卡成功，请重新放卡...";
inline constexpr char kTxtNoCard[] = "寻卡失败，请放卡...";
inline constexpr char kTxtSelectFailed[] = "选卡失败";
inline constexpr char kTxtReadFailed[] = "读取身份证信息失败";

// Save and print.
inline constexpr char kTxtSaveOk[] = "保存成功，请重新刷卡...";
inline constexpr char kTxtSaveFailed[] = "保存失败，请重新刷卡...";
inline constexpr char kTxtSaveFirst[] = "请先保存记录再打印";

// Type faces of the labels: status lines, holder fields, identity number.
inline constexpr char kTxtFaceStatus[] = "华文宋体";
inline constexpr char kTxtFaceDetail[] = "黑体";
inline constexpr char kFaceIdNumber[] = "OCR-B 10 BT";

// Record formatting.
inline constexpr char kTxtLongTerm[] = "长期";
