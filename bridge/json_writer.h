// The one JSON writer of the bridge: objects of keys and plain values,
// written straight into a string. Its output is valid UTF-8 whatever the
// input, and safe to drop into HTML or a script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CJsonWriter
{
public:
    void BeginObject();
    void EndObject();
    // A key of the object open; the value follows.
    void Key(std::string_view key);
    // UTF-8 text; an invalid byte sequence becomes U+FFFD.
    void String(std::string_view text);
    void Int(std::int64_t nValue);
    void Bool(bool bValue);
    void Null();
    // A value another writer finished (an object, say), copied as it is.
    void Raw(std::string_view json);

    const std::string& Text() const { return m_strOut; }

private:
    // The comma before a value or key, unless it opens its object or follows its key.
    void Separate();

    std::string m_strOut;
    bool m_bFirst = true;
    bool m_bAfterKey = false;
};

// Appends text as a quoted JSON string (see CJsonWriter::String).
void AppendJsonString(std::string& out, std::string_view text);
