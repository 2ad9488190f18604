#include "records/record_csv.h"

#include "core/record_path.h"

namespace
{

// UTF-8 whatever the compiler's execution character set: the file is UTF-8.
constexpr const char* kListHeaders[] = {u8"身份证号码", u8"姓名", u8"性别", u8"出生日期", u8"保存时间"};
constexpr const char* kMoreHeaders[] = {u8"民族",     u8"住址",     u8"签发机关", u8"有效期限",
                                        u8"首次保存", u8"保存次数", u8"文件"};
constexpr const char kBom[] = "\xEF\xBB\xBF";

std::string Quoted(const std::string& field)
{
    std::string quoted = "\"";
    for (const char ch : field)
    {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

// Excel runs a cell that starts like a formula; a leading ' makes it text.
std::string Guarded(const std::string& field)
{
    const bool formula = !field.empty() && std::string("=+-@\t\r").find(field[0]) != std::string::npos;
    return Quoted(formula ? "'" + field : field);
}

// ="..." keeps all 18 digits (Excel would round a number to 15) and the X.
// Only a plain number is put inside a formula.
std::string NumberField(const std::string& idNumber)
{
    return IsSafeRecordName(idNumber) ? Quoted("=\"" + idNumber + "\"") : Guarded(idNumber);
}

// "2026-12-17T15:04:05" as Excel reads a date and time.
std::string ExcelTime(std::string isoTime)
{
    if (isoTime.size() > 10 && isoTime[10] == 'T')
        isoTime[10] = ' ';
    return isoTime;
}

void AppendLine(std::string& csv, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        csv += (i ? "," : "") + fields[i];
    csv += "\r\n";
}

std::vector<std::string> HeaderFields(bool bAllColumns)
{
    std::vector<std::string> fields;
    for (const char* header : kListHeaders)
        fields.push_back(Quoted(header));
    if (bAllColumns)
        for (const char* header : kMoreHeaders)
            fields.push_back(Quoted(header));
    return fields;
}

std::vector<std::string> RowFields(const KxRecordRow& row, bool bAllColumns)
{
    std::vector<std::string> fields = {NumberField(row.idNumber), Guarded(row.name), Guarded(row.sex),
                                       Guarded(row.birthDate), Guarded(ExcelTime(row.lastSaved))};
    if (!bAllColumns)
        return fields;
    const std::string strCount = row.bIndexed ? std::to_string(row.nSaveCount) : std::string();
    for (const std::string& field :
         {row.nation, row.address, row.issuer, row.validity, ExcelTime(row.firstSaved), strCount, row.fileName})
        fields.push_back(Guarded(field));
    return fields;
}

}  // namespace

std::string RecordsCsv(const std::vector<KxRecordRow>& rows, bool bAllColumns)
{
    std::string csv = kBom;
    AppendLine(csv, HeaderFields(bAllColumns));
    for (const KxRecordRow& row : rows)
        AppendLine(csv, RowFields(row, bAllColumns));
    return csv;
}
