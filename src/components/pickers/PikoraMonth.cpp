#include "components/pickers/PikoraMonth.h"

#include <array>

namespace vellaro {

std::optional<PikoraMonth> pikoraMonthFromRaw(int raw) {
    if (raw < 1 || raw > 12) {
        return std::nullopt;
    }
    return static_cast<PikoraMonth>(raw);
}

QString toString(PikoraMonth month) {
    static const std::array<const char*, 12> names = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return QString::fromLatin1(names[static_cast<size_t>(static_cast<int>(month) - 1)]);
}

}  // namespace vellaro
