#include "tuner/DialTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellaro {

const std::vector<double>& DialTables::dabChannelFrequencies() {
    static const std::vector<double> channels = {
        174.928, 176.64,  178.352, 180.064, 181.936, 183.648, 185.36,  185.648, 187.072, 188.928,
        190.64,  192.352, 194.064, 195.936, 197.648, 199.36,  201.072, 202.928, 204.64,  205.28,
        206.352, 208.064, 208.736, 209.936, 211.648, 213.36,  215.072, 216.928, 218.64,  220.352,
        222.064, 223.936, 225.648, 227.352, 227.36,  229.072, 232.496};
    return channels;
}

DialTables::DialTables() : arrayDab(dabChannelFrequencies()) {}

void DialTables::build() {
    if (isBuilt()) {
        return;
    }
    for (int n = 0;; ++n) {
        const double v = std::fma(static_cast<double>(n), 0.1, 80.5);
        if (!(v < 108.2)) {
            break;
        }
        arrayFrequency_FM.push_back(v);
    }
    for (int f = 530; f <= 1710; ++f) {
        arrayFrequency_AM.push_back(f);
    }
    for (int f = 174; f <= 239; ++f) {
        arrayFrequency_DAB.push_back(f);
    }
    arrayFrequency_DAB.insert(arrayFrequency_DAB.end(), arrayDab.begin(), arrayDab.end());
    std::sort(arrayFrequency_DAB.begin(), arrayFrequency_DAB.end());
}

const std::vector<double>& DialTables::table(CurrentRadioType band) const {
    switch (band) {
        case CurrentRadioType::fm:
            return arrayFrequency_FM;
        case CurrentRadioType::am:
            return arrayFrequency_AM;
        case CurrentRadioType::dab:
            break;
    }
    return arrayFrequency_DAB;
}

int DialTables::tickCount(CurrentRadioType band) const {
    return static_cast<int>(table(band).size());
}

bool DialTables::isValidRow(CurrentRadioType band, int row) const {
    return row >= 0 && row < tickCount(band);
}

std::optional<double> DialTables::frequencyAt(CurrentRadioType band, int row) const {
    if (!isValidRow(band, row)) {
        return std::nullopt;
    }
    return table(band)[static_cast<size_t>(row)];
}

std::optional<int> DialTables::rowForFrequency(CurrentRadioType band, double value) const {
    switch (band) {
        case CurrentRadioType::fm: {
            const double row = std::round((std::round(value * 10) / 10 - 80.5) * 10);
            if (!std::isfinite(row) || std::abs(row) > 1.0e9) {
                return std::nullopt;
            }
            return static_cast<int>(row);
        }
        case CurrentRadioType::am: {
            const double row = std::round(value) - 530;
            if (!std::isfinite(row) || std::abs(row) > 1.0e9) {
                return std::nullopt;
            }
            return static_cast<int>(row);
        }
        case CurrentRadioType::dab:
            break;
    }
    const double key = std::round(value * 1000) / 1000;
    for (size_t i = 0; i < arrayFrequency_DAB.size(); ++i) {
        if (std::round(arrayFrequency_DAB[i] * 1000) / 1000 == key) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

DialTables::TickText DialTables::frequencyText(CurrentRadioType band, double tick) {
    switch (band) {
        case CurrentRadioType::fm:
            return {QString::asprintf("%.1f", tick), QStringLiteral("MHz")};
        case CurrentRadioType::am:
            return {QString::asprintf("%.0f", tick), QStringLiteral("kHz")};
        case CurrentRadioType::dab:
            break;
    }
    const auto& channels = dabChannelFrequencies();
    const bool isChannel = std::find(channels.begin(), channels.end(), tick) != channels.end();
    return {QString::asprintf(isChannel ? "%.3f" : "%.0f", tick), QStringLiteral("MHz")};
}

DialTables::TickText DialTables::tickText(CurrentRadioType band, int row) const {
    const std::optional<double> tick = frequencyAt(band, row);
    if (!tick) {
        return {QString(),
                band == CurrentRadioType::am ? QStringLiteral("kHz") : QStringLiteral("MHz")};
    }
    return frequencyText(band, *tick);
}

double DialTables::needleAngle(CurrentRadioType band, int row) const {
    const int count = tickCount(band);
    if (count == 0) {
        return 0;
    }
    const double degrees = row * (240.0 / count);
    return degrees * std::numbers::pi / 180.0;
}

double DialTables::dragKey(CurrentRadioType band, double value) {
    if (band == CurrentRadioType::dab) {
        return std::round(value * 1000) / 1000;
    }
    return std::round(value * 10) / 10;
}

double DialTables::restKey(CurrentRadioType band, double value) {
    return frequencyKey(value, band);
}

RadioObjectPtr DialTables::stationOnTickWhileDragging(const std::vector<RadioObjectPtr>& list,
                                                      CurrentRadioType band, double tick) {
    const double key = dragKey(band, tick);
    for (const RadioObjectPtr& station : list) {
        if (dragKey(band, station->value) == key) {
            return station;
        }
    }
    return nullptr;
}

}  // namespace vellaro
