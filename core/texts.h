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

// The record query window.
inline constexpr char kTxtRecTitle[] = "记录查询";
inline constexpr char kTxtRecSearch[] = "查找：";
inline constexpr char kTxtRecPeriod[] = "时间：";
inline constexpr char kTxtRecColumns[][16] = {"身份证号码", "姓名", "性别", "出生日期", "保存时间"};
inline constexpr char kTxtRecPeriods[][16] = {"今天", "最近7天", "最近30天", "全部"};
inline constexpr char kTxtRecPrint[] = "打印";
inline constexpr char kTxtRecOpenFolder[] = "打开文件夹";
inline constexpr char kTxtRecExport[] = "导出";
inline constexpr char kTxtRecDelete[] = "删除";
inline constexpr char kTxtRecClose[] = "关闭";
inline constexpr char kTxtRecCount[] = "共 %d 条记录";
inline constexpr char kTxtRecSelectFirst[] = "请先选择记录";
inline constexpr char kTxtRecIndexLocked[] = "记录索引正被其他程序使用，只列出记录文件";
inline constexpr char kTxtRecIndexReadOnly[] = "记录索引只读，只列出记录文件";
inline constexpr char kTxtRecIndexNewer[] = "记录索引来自更新的版本，只列出记录文件";
inline constexpr char kTxtRecIndexFailed[] = "记录索引无法打开，只列出记录文件";
inline constexpr char kTxtRecIndexSetAside[] = "记录索引已损坏，已另存并重建";
inline constexpr char kTxtRecDeleteQuestion[] = "确定删除选中的 %d 条记录吗？删除后无法恢复。";
inline constexpr char kTxtRecDeleteCaption[] = "删除记录";
inline constexpr char kTxtRecDeleteFailed[] = "有 %d 条记录未能删除";
inline constexpr char kTxtRecExportTitle[] = "导出记录";
inline constexpr char kTxtRecExportFilter[] = "CSV 文件 (*.csv)";
inline constexpr char kTxtRecExportName[] = "身份证记录";
inline constexpr char kTxtRecExported[] = "已导出 %d 条记录";
inline constexpr char kTxtRecExportFailed[] = "导出失败";
inline constexpr char kTxtRecLoading[] = "正在读取记录...";
inline constexpr char kTxtRecFolderIncomplete[] = "记录文件夹未能读完，列表可能不全";

// The desk bridge's state, one line in the settings window.
inline constexpr char kTxtBridgePortTaken[] = "端口 %d 已被其他程序占用，未能开启";
inline constexpr char kTxtBridgePortTakenBy[] = "端口 %d 已被 %s 占用，未能开启";
inline constexpr char kTxtBridgeAuditDown[] = "交接记录无法写入，暂停向其他程序提供身份证信息";

// The main window's menu, its title while the desk bridge serves, the about box.
inline constexpr char kTxtMenuSettings[] = "设置…";
inline constexpr char kTxtMenuAbout[] = "关于 Karovex…";
inline constexpr char kTxtTitleBridgeOn[] = "Karovex - 已允许本机程序读取身份证信息";
inline constexpr char kTxtAboutTitle[] = "关于 Karovex";
inline constexpr char kTxtAboutName[] = "Karovex 居民身份证阅读系统";
inline constexpr char kTxtAboutVersion[] = "版本 %u.%u.%u.%u";
inline constexpr char kTxtAboutBridge[] = "只有在“设置”中开启后，本机其他程序才能读取身份证信息。";

// The settings window.
inline constexpr char kTxtSetTitle[] = "设置";
inline constexpr char kTxtSetEnable[] = "允许本机其他程序读取身份证信息";
inline constexpr char kTxtSetPort[] = "端口：";
inline constexpr char kTxtSetPortRange[] = "端口应为 1024 到 65535 之间的数字";
inline constexpr char kTxtSetServing[] = "正在本机端口 %d 上提供身份证信息";
inline constexpr char kTxtSetStarting[] = "正在开启…";
inline constexpr char kTxtSetOff[] = "未开启";
inline constexpr char kTxtSetOrigins[] = "允许读取的网页（来源）";
inline constexpr char kTxtSetAdd[] = "添加";
inline constexpr char kTxtSetRemove[] = "删除";
inline constexpr char kTxtSetOriginEmpty[] = "请先输入网页地址，如 https://desk.example.com";
inline constexpr char kTxtSetOriginBad[] =
    "无法识别的网页地址，应如 https://desk.example.com 或 http://192.168.1.20:8080";
inline constexpr char kTxtSetOriginKnown[] = "该网页已在列表中";
inline constexpr char kTxtSetToken[] = "本机程序令牌";
inline constexpr char kTxtSetCopy[] = "复制";
inline constexpr char kTxtSetNewToken[] = "生成新令牌";
inline constexpr char kTxtSetTokenCopied[] = "令牌已复制";
inline constexpr char kTxtSetTokenCopyFailed[] = "令牌未能复制到剪贴板";
inline constexpr char kTxtSetTokenPending[] = "点击“确定”后新令牌生效";
inline constexpr char kTxtSetHandovers[] = "最近读取记录";
inline constexpr char kTxtSetColumns[][16] = {"时间", "客户端", "身份证号", "次数"};
inline constexpr char kTxtSetClientToken[] = "本机程序（令牌）";
inline constexpr char kTxtSetKeys[] = "键盘输入与自动保存";
inline constexpr char kTxtSetHotkey[] = "快捷键：";
inline constexpr char kTxtSetTemplate[] = "输入内容：";
inline constexpr char kTxtSetAutoSave[] = "读卡后自动保存";
inline constexpr char kTxtSetHotkeyOn[] = "在其他程序中按 %s，输入屏幕上的身份证信息";
inline constexpr char kTxtSetHotkeyNone[] = "未设快捷键，不向其他程序输入";
inline constexpr char kTxtSetHotkeyTaken[] = "%s 已被其他程序占用，请换一个快捷键";
inline constexpr char kTxtSetHotkeyBad[] = "快捷键应为 Ctrl 或 Alt 加字母或数字，或 F1 至 F24";
inline constexpr char kTxtSetTemplateBad[] = "输入内容不能为空，也不能超过 512 个字节";
inline constexpr char kTxtSetClientKeyboard[] = "键盘";
// A setting an administrator's policy decides: beside its control, or
// after its group's title.
inline constexpr char kTxtSetLocked[] = "由管理员设置";
inline constexpr char kTxtSetOriginsLocked[] = "允许读取的网页（来源）：由管理员设置";
inline constexpr char kTxtSetAsked[] = "本次运行中已拒绝或未回答的网页：";
inline constexpr char kTxtSetAllowAsked[] = "允许";
inline constexpr char kTxtSetCannotSave[] = "设置文件被其他程序占用，更改只在本次运行中有效";
inline constexpr char kTxtSetOk[] = "确定";
inline constexpr char kTxtSetCancel[] = "取消";

// The question of a web page that asks to read the card.
inline constexpr char kTxtAskTitle[] = "读取身份证信息";
inline constexpr char kTxtAskText[] = "允许 %s 读取身份证信息？";
inline constexpr char kTxtAskAllow[] = "允许";
inline constexpr char kTxtAskDeny[] = "拒绝";
