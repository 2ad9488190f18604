// What the records index tests share: a folder of their own, raw SQLite
// access to look beneath the index, and sample rows.
#pragma once

#include "records/record_row.h"
#include "third_party/sqlite/sqlite3.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>

// A new folder under the system's temporary folder, removed with everything
// in it (permissions put back first).
class CTempDir
{
public:
    CTempDir()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "kxrecords-XXXXXX").string();
        m_path = mkdtemp(strTemplate.data());
    }
    ~CTempDir()
    {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A raw connection beside the index, closed by its destructor.
class CRawDb
{
public:
    explicit CRawDb(const std::string& path) { sqlite3_open(path.c_str(), &m_pDb); }
    ~CRawDb() { sqlite3_close(m_pDb); }
    int Exec(const std::string& sql) { return sqlite3_exec(m_pDb, sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of the first row, as text ("" when there is none).
    std::string Text(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(m_pDb, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            if (const unsigned char* value = sqlite3_column_text(stmt, 0))
                text = reinterpret_cast<const char*>(value);
        sqlite3_finalize(stmt);
        return text;
    }

private:
    sqlite3* m_pDb = nullptr;
};

// A record as a save makes it; the fields are UTF-8 whatever the compiler's
// execution character set.
inline KxRecordRow SampleRow(const std::string& idNumber, const std::string& name)
{
    KxRecordRow row;
    row.idNumber = idNumber;
    row.name = name;
    row.sex = u8"男";
    row.nation = u8"汉";
    row.birthDate = u8"1949年12月31日";
    row.address = u8"北京市朝阳区某某路1号";
    row.issuer = u8"北京市公安局朝阳分局";
    row.validity = u8"2010.01.01-2030.01.01";
    row.fileName = idNumber + ".jpg";
    return row;
}
