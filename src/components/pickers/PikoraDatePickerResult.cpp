#include "components/pickers/PikoraDatePickerResult.h"

#include <QDate>

#include <algorithm>

namespace vellaro {

QString PikoraDatePickerResult::description() const {
    return QStringLiteral("%1 %2, %3").arg(toString(month)).arg(day).arg(year);
}

bool PikoraDatePickerResult::Validator::isValid(const PikoraDatePickerResult& result) const {
    // Month names are read without regard to case, and a day of one digit is read as well as
    // one of two, as a lenient date reader does.
    QString text = result.description();
    const QString name = toString(result.month);
    text.replace(0, name.size(), locale.monthName(static_cast<int>(result.month),
                                                  QLocale::ShortFormat));
    QString format = formatter;
    if (result.day >= 0 && result.day < 10) {
        format.replace(QStringLiteral("dd"), QStringLiteral("d"));
    }
    return locale.toDate(text, format).isValid();
}

PikoraDatePickerResult::Suggestor::Suggestor(
    std::shared_ptr<PikoraDatePickerResultValidator> validator)
    : validator(std::move(validator)),
      monthsWith31Days{PikoraMonth::january, PikoraMonth::march,   PikoraMonth::may,
                       PikoraMonth::july,    PikoraMonth::august,  PikoraMonth::october,
                       PikoraMonth::december} {}

PikoraDatePickerResult PikoraDatePickerResult::Suggestor::suggest(
    const PikoraDatePickerResult& result) const {
    if (validator && validator->isValid(result)) {
        return result;
    }
    PikoraDatePickerResult suggested = result;
    if (result.month == PikoraMonth::february) {
        const int y = result.year;
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        suggested.day = std::min(result.day, leap ? 29 : 28);
    } else if (std::find(monthsWith31Days.begin(), monthsWith31Days.end(), result.month) ==
                   monthsWith31Days.end() &&
               result.day >= 30) {
        suggested.day = 30;
    }
    return suggested;
}

}  // namespace vellaro
