#include "records/handover_row.h"

// The region and the last digits tell the operator which card it was; the
// birth date between them stays off the screen.
std::string MaskIdNumber(std::string_view id)
{
    constexpr std::size_t kKept = 4;
    std::string masked(id.size(), '*');
    if (id.size() > 2 * kKept)
    {
        masked.replace(0, kKept, id.substr(0, kKept));
        masked.replace(id.size() - kKept, kKept, id.substr(id.size() - kKept));
    }
    return masked;
}
