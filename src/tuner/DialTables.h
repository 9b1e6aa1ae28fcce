#pragma once

#include "catalogue/CurrentRadioType.h"
#include "catalogue/RadioObject.h"

#include <QString>

#include <optional>
#include <vector>

namespace vellaro {

// The dial's tick tables of the three bands and the rules that tie frequencies, ticks,
// stations, texts and the needle together.
class DialTables {
public:
    DialTables();

    std::vector<double> arrayFrequency_FM;
    std::vector<double> arrayFrequency_AM;
    std::vector<double> arrayFrequency_DAB;
    const std::vector<double> arrayDab;  // the DAB+ channel frequencies

    static const std::vector<double>& dabChannelFrequencies();

    // Builds the three tables once, in the order FM, AM, DAB+.
    void build();
    bool isBuilt() const { return !arrayFrequency_FM.empty(); }

    const std::vector<double>& table(CurrentRadioType band) const;
    int tickCount(CurrentRadioType band) const;
    bool isValidRow(CurrentRadioType band, int row) const;
    // The band table at the row; none outside the table.
    std::optional<double> frequencyAt(CurrentRadioType band, int row) const;

    // The row a frequency scrolls to. FM and AM rows are computed and may lie outside the
    // table (check isValidRow); DAB+ gives none when no tick has the frequency.
    std::optional<int> rowForFrequency(CurrentRadioType band, double value) const;

    struct TickText {
        QString frequency;
        QString unit;
    };
    TickText tickText(CurrentRadioType band, int row) const;
    static TickText frequencyText(CurrentRadioType band, double tick);

    // Needle rotation for a row, in radians (clockwise positive).
    double needleAngle(CurrentRadioType band, int row) const;

    // Keys of the comparisons: while dragging (AM in tenths), at rest (AM whole kHz).
    static double dragKey(CurrentRadioType band, double value);
    static double restKey(CurrentRadioType band, double value);

    // The first station of the list on the tick, compared with the dragging keys.
    static RadioObjectPtr stationOnTickWhileDragging(const std::vector<RadioObjectPtr>& list,
                                                     CurrentRadioType band, double tick);
};

}  // namespace vellaro
