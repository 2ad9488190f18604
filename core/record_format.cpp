#include "core/record_format.h"

#include "core/cp936.h"
#include "core/texts.h"

namespace
{

bool IsSpaceByte(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// "YYYY.MM.DD" from the first eight bytes, however many there are.
std::string DottedDate(const std::string& value)
{
    return BytePiece(value, 0, 4) + "." + BytePiece(value, 4, 2) + "." + BytePiece(value, 6, 2);
}

}  // namespace

std::string BytePiece(const std::string& value, std::size_t first, std::size_t count)
{
    if (first >= value.size())
        return std::string();
    return value.substr(first, count);
}

std::string TrimSpaces(const std::string& value)
{
    std::size_t begin = 0;
    while (begin < value.size() && IsSpaceByte(static_cast<unsigned char>(value[begin])))
        ++begin;
    // Walk forward by characters, so that a trail byte is never taken alone.
    std::size_t end = begin;
    for (std::size_t i = begin; i < value.size();)
    {
        const std::size_t n = CharBytesAt(value, i);
        if (n == 2 || !IsSpaceByte(static_cast<unsigned char>(value[i])))
            end = i + n;
        i += n;
    }
    return value.substr(begin, end - begin);
}

BirthPieces SplitBirthDay(const std::string& b)
{
    BirthPieces pieces;
    pieces.year = BytePiece(b, 0, 4);
    // With four bytes or fewer there is no byte 4 to test: it counts as not '0'.
    pieces.month = b.size() > 4 && b[4] == '0' ? BytePiece(b, 5, 1) : BytePiece(b, 4, 2);
    pieces.day = BytePiece(b, 6, 2);
    return pieces;
}

std::string FormatValidity(const std::string& start, const std::string& end)
{
    const std::string trimmedEnd = TrimSpaces(end);
    if (trimmedEnd == kTxtLongTerm)
        return DottedDate(start) + "-" + kTxtLongTerm;
    return DottedDate(start) + "-" + DottedDate(trimmedEnd);
}
