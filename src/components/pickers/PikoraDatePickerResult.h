#pragma once

#include "components/pickers/PikoraMonth.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <vector>

namespace vellaro {

struct PikoraDatePickerResult;

// Tells whether a picked date exists.
class PikoraDatePickerResultValidator {
public:
    virtual ~PikoraDatePickerResultValidator() = default;
    virtual bool isValid(const PikoraDatePickerResult& result) const = 0;
};

// Proposes a date that exists in place of a picked one.
class PikoraDatePickerResultSuggestor {
public:
    virtual ~PikoraDatePickerResultSuggestor() = default;
    virtual PikoraDatePickerResult suggest(const PikoraDatePickerResult& result) const = 0;
};

// A picked date: month, day and year as the columns show them.
struct PikoraDatePickerResult {
    PikoraMonth month = PikoraMonth::january;
    int year = 0;
    int day = 0;

    // "MAR 5, 2024".
    QString description() const;
    bool operator==(const PikoraDatePickerResult&) const = default;

    // Valid when the text form reads back as a date of the format "MMM dd, yyyy".
    class Validator : public PikoraDatePickerResultValidator {
    public:
        QString formatter = QStringLiteral("MMM dd, yyyy");
        QLocale locale = QLocale::c();
        bool isValid(const PikoraDatePickerResult& result) const override;
    };

    // Caps the day at the month's last day (29 or 28 in February by the Gregorian leap rule,
    // 30 in the months without a 31st); month and year never change.
    class Suggestor : public PikoraDatePickerResultSuggestor {
    public:
        explicit Suggestor(std::shared_ptr<PikoraDatePickerResultValidator> validator =
                               std::make_shared<Validator>());
        std::shared_ptr<PikoraDatePickerResultValidator> validator;
        std::vector<PikoraMonth> monthsWith31Days;
        PikoraDatePickerResult suggest(const PikoraDatePickerResult& result) const override;
    };
};

}  // namespace vellaro
