#include "StationSources.h"

#include "catalogue/RecordValues.h"
#include "platform/json/JsonFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QVariantMap>

namespace vellaro {

bool StationSources::isWellFormed(const QString& source) {
    static const QRegularExpression pattern(
        QStringLiteral("^(https?://[^\\s/?#]+[^\\s]*"
                       "|github:[A-Za-z0-9][A-Za-z0-9-]*/[A-Za-z0-9._-]+/[^\\s]+"
                       "|station-directory-2023/[A-Z]{2}\\.csv)$"));
    return pattern.match(source).hasMatch();
}

StationSources::Tally StationSources::check(const QString& path, const QString& code) {
    Tally tally;
    const QString file = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) {
        tally.defects << QStringLiteral("%1: missing").arg(file);
        return tally;
    }
    QString error;
    const auto content = JsonFile::read(path, &error);
    if (!content) {
        tally.defects << QStringLiteral("%1: does not parse (%2)").arg(file, error);
        return tally;
    }
    const QVariantMap top = content->toMap();
    tally.read = true;
    if (record::text(top, QStringLiteral("countrycode")) != code) {
        tally.defects << QStringLiteral("%1: \"countrycode\" is not %2").arg(file, code);
    }
    for (const char* bandName : {"fm", "am", "dab"}) {
        const QString band = QString::fromLatin1(bandName);
        const auto stations = record::arrayOfDictionaries(top.value(band, QVariantList{}));
        if (!stations) {
            tally.defects << QStringLiteral("%1 %2: not a list of stations").arg(file, band);
            continue;
        }
        for (int i = 0; i < stations->size(); ++i) {
            const QVariantMap& station = stations->at(i);
            const QString where = QStringLiteral("%1 %2[%3]").arg(file, band).arg(i);
            ++tally.stations;
            if (!station.contains(QStringLiteral("source"))) {
                tally.defects << QStringLiteral("%1: no \"source\" for the address").arg(where);
            }
            for (const char* keyName : {"source", "frequencySource"}) {
                const QString key = QString::fromLatin1(keyName);
                if (!station.contains(key)) {
                    continue;
                }
                const auto value = record::text(station, key);
                if (!value || value->trimmed().isEmpty()) {
                    tally.defects << QStringLiteral("%1: \"%2\" is empty").arg(where, key);
                } else if (!isWellFormed(*value)) {
                    tally.defects
                        << QStringLiteral("%1: \"%2\" \"%3\" is malformed").arg(where, key, *value);
                } else if (key == QLatin1String("source")) {
                    ++tally.addresses;
                } else {
                    ++tally.frequencies;
                }
            }
        }
    }
    return tally;
}

}  // namespace vellaro
