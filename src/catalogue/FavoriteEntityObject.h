#pragma once

#include <QDateTime>
#include <QString>

namespace vellaro {

// The fields of a favourite row. The creation date starts at now, texts empty, numbers 0.
class FavoriteEntityObject {
public:
    FavoriteEntityObject();

    QString country;
    QString countrycode;
    QDateTime createDate;
    QString name;
    qint64 radio_type = 0;
    QString radioID;
    QString url;
    double value = 0;
    QString valueString;
};

}  // namespace vellaro
