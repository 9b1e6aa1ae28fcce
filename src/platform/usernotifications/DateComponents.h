#pragma once

#include <QDateTime>

#include <optional>

namespace vellaro {

// Calendar fields of a moment; an unset field matches any value.
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    // 1 Sunday ... 7 Saturday.
    std::optional<int> weekday;

    // The first local moment after `after` whose fields match, within eight years; none when
    // the fields name no such moment.
    std::optional<QDateTime> nextMatch(const QDateTime& after) const;

    bool operator==(const DateComponents&) const = default;
};

}  // namespace vellaro
