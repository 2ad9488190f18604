// The records list exported as CSV for Excel: UTF-8 with a byte order mark,
// CRLF lines, every field quoted.
#pragma once

#include "records/record_row.h"

#include <string>
#include <vector>

// bAllColumns false: 身份证号码, 姓名, 性别, 出生日期, 保存时间 (the list's
// columns); true adds 民族, 住址, 签发机关, 有效期限, 首次保存, 保存次数, 文件.
// The number is written as a formula of text so that Excel keeps it whole;
// any other field that Excel would take as a formula gets a leading '.
std::string RecordsCsv(const std::vector<KxRecordRow>& rows, bool bAllColumns);
