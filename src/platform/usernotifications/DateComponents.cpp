#include "platform/usernotifications/DateComponents.h"

#include <vector>

namespace vellaro {

namespace {

bool dayMatches(const DateComponents& c, const QDate& date) {
    // Qt counts Monday 1 ... Sunday 7.
    const int weekday = date.dayOfWeek() % 7 + 1;
    return (!c.year || *c.year == date.year()) && (!c.month || *c.month == date.month()) &&
           (!c.day || *c.day == date.day()) && (!c.weekday || *c.weekday == weekday);
}

std::vector<int> values(const std::optional<int>& field, int count) {
    if (field) {
        if (*field < 0 || *field >= count) {
            return {};
        }
        return {*field};
    }
    std::vector<int> all(count);
    for (int i = 0; i < count; ++i) {
        all[i] = i;
    }
    return all;
}

}  // namespace

std::optional<QDateTime> DateComponents::nextMatch(const QDateTime& after) const {
    const std::vector<int> hours = values(hour, 24);
    const std::vector<int> minutes = values(minute, 60);
    const int secondOfMinute = second.value_or(0);
    if (hours.empty() || minutes.empty() || secondOfMinute < 0 || secondOfMinute > 59) {
        return std::nullopt;
    }
    const QDateTime local = after.toLocalTime();
    QDate date = local.date();
    if (year && *year < date.year()) {
        return std::nullopt;
    }
    const QDate last = date.addYears(8);
    for (; date <= last; date = date.addDays(1)) {
        if (!dayMatches(*this, date)) {
            continue;
        }
        for (int h : hours) {
            for (int m : minutes) {
                const QDateTime candidate(date, QTime(h, m, secondOfMinute));
                // A time that the clock skips (summer time) is not a match.
                if (candidate.isValid() && candidate.time() == QTime(h, m, secondOfMinute) &&
                    candidate > local) {
                    return candidate;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace vellaro
