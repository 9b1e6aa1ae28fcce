#pragma once

#include <QString>
#include <QStringList>

namespace vellaro {

// The source file of one country (tools/catalogue/<CC>.json): how many of its stations name a
// public source for their address ("source", which every station needs) and for their
// frequency ("frequencySource").
class StationSources {
public:
    struct Tally {
        bool read = false;  // the file exists and holds a country
        int stations = 0;
        int addresses = 0;    // stations whose "source" is well formed
        int frequencies = 0;  // stations whose "frequencySource" is well formed
        QStringList defects;
    };

    static Tally check(const QString& path, const QString& code);

    // A page address, github:<owner>/<repository>/<path>, or station-directory-2023/<CC>.csv.
    static bool isWellFormed(const QString& source);
};

}  // namespace vellaro
