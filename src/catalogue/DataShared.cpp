#include "catalogue/DataShared.h"

#include "catalogue/RecordValues.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/json/JsonFile.h"
#include "platform/log/Console.h"
#include "platform/plist/PropertyList.h"
#include "platform/text/Graphemes.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

const QString kPlayingCountry = QStringLiteral("CURRENT_PLAYING_COUNTRY");
const QString kPlayingCountryCode = QStringLiteral("CURRENT_PLAYING_COUNTRYCODE");
const QString kPlayingName = QStringLiteral("CURRENT_PLAYING_NAME");
const QString kPlayingRadioType = QStringLiteral("CURRENT_PLAYING_RADIO_TYPE");
const QString kPlayingRadioTypeString = QStringLiteral("CURRENT_PLAYING_RADIO_TYPESTRING");
const QString kPlayingRadioID = QStringLiteral("CURRENT_PLAYING_RADIOID");
const QString kPlayingUrl = QStringLiteral("CURRENT_PLAYING_URL");
const QString kPlayingValue = QStringLiteral("CURRENT_PLAYING_VALUE");
const QString kPlayingValueString = QStringLiteral("CURRENT_PLAYING_VALUESTRING");

constexpr int kMinimumTextLength = 3;

// The one line for a resource file that is there but cannot be read.
void logUnreadable(const QString& path, const QString& reason) {
    Console::log(QStringLiteral("The file \u201c%1\u201d couldn\u2019t be read: %2")
                     .arg(QFileInfo(path).fileName(), reason));
}

std::optional<QList<QVariantMap>> readPlistArray(const QString& path) {
    const std::optional<QVariant> content = PropertyList::readFile(path);
    if (!content) {
        QFile file(path);
        logUnreadable(path, file.open(QIODevice::ReadOnly)
                                ? QStringLiteral("it is not a property list")
                                : file.errorString());
        return std::nullopt;
    }
    return record::arrayOfDictionaries(*content);
}

std::optional<QVariant> readJson(const QString& path) {
    QString error;
    std::optional<QVariant> content = JsonFile::read(path, &error);
    if (!content) {
        logUnreadable(path, error);
    }
    return content;
}

bool hasMinimumLength(const std::optional<QString>& text) {
    return text && graphemeCount(*text) >= kMinimumTextLength;
}

}  // namespace

const QString DataShared::kCurrentCountryCodeKey = QStringLiteral("CURRENTCOUNTRYCODE");

const QStringList& DataShared::selectableCountryCodes() {
    static const QStringList codes =
        QStringLiteral(
            "AR AT AU AZ BE BH BN BO BR BY CA CH CL CN CZ DE DK DZ EC EE ES FI FR GB GH GR HK HR "
            "HU ID IE IN IQ IT JE JP KR KW LU MC MD ME MT MX MY NL NO NZ OM PE PL PT QA RU SA SE "
            "SI SK TH TR TW UA US UY VA VN ZA")
            .split(QLatin1Char(' '));
    return codes;
}

DataShared::DataShared(UserDefaults& defaults, ResourceBundle& bundle, HapticFeedback& haptics)
    : arrayCountryCode(selectableCountryCodes()),
      defaults_(defaults),
      bundle_(bundle),
      haptics_(haptics) {}

DataShared& DataShared::shared() {
    static DataShared instance(UserDefaults::standard(), ResourceBundle::main(),
                               HapticFeedback::shared());
    return instance;
}

QString DataShared::currentCountryCode() const {
    static const QRegularExpression twoUpperLetters(QStringLiteral("^[A-Z]{2}$"));
    const std::optional<QString> code = defaults_.stringForKey(kCurrentCountryCodeKey);
    if (code && twoUpperLetters.match(*code).hasMatch()) {
        return *code;
    }
    return QStringLiteral("US");
}

std::vector<RadioObjectPtr> DataShared::loadStations(CurrentRadioType band) {
    const bool isAM = band == CurrentRadioType::am;
    std::vector<RadioObjectPtr>& stored = isAM ? radioObjectArray_AM : radioObjectArray_FM;
    stored.clear();

    std::vector<RadioObjectPtr> stations;
    const auto path = bundle_.pathForResource(QStringLiteral("radio_") + currentCountryCode(),
                                              QStringLiteral("plist"));
    const auto records = path ? readPlistArray(*path) : std::nullopt;
    if (records) {
        const QString frequencyKeyName =
            isAM ? QStringLiteral("frequency_AM") : QStringLiteral("frequency_FM");
        const double lower = isAM ? RadioObject::kAMLowerBound : RadioObject::kFMLowerBound;
        const double upper = isAM ? RadioObject::kAMUpperBound : RadioObject::kFMUpperBound;
        for (const QVariantMap& entry : *records) {
            const std::optional<double> f = record::number(entry, frequencyKeyName);
            if (!f || !(*f > lower && *f < upper)) {
                continue;
            }
            if (!hasMinimumLength(record::text(entry, QStringLiteral("url_resolved")))) {
                continue;
            }
            stations.push_back(RadioObject::initFromDictionary(entry, false, isAM ? 1 : 0));
        }
        std::stable_sort(
            stations.begin(), stations.end(),
            [](const RadioObjectPtr& a, const RadioObjectPtr& b) { return a->value < b->value; });
    }
    stored = stations;
    return stations;
}

std::vector<RadioObjectPtr> DataShared::loadStationsFM() {
    return loadStations(CurrentRadioType::fm);
}

std::vector<RadioObjectPtr> DataShared::loadStationsAM() {
    return loadStations(CurrentRadioType::am);
}

std::vector<RadioObjectPtr> DataShared::loadStationsDAB() {
    radioObjectArray_DAB.clear();
    std::vector<RadioObjectPtr> stations;
    const auto path = bundle_.pathForResource(QStringLiteral("DAB_") + currentCountryCode(),
                                              QStringLiteral("json"));
    if (path) {
        const std::optional<QVariant> content = readJson(*path);
        if (const auto objects = content ? record::arrayOfDictionaries(*content) : std::nullopt) {
            for (const QVariantMap& entry : *objects) {
                if (hasMinimumLength(record::text(entry, QStringLiteral("url_resolved")))) {
                    stations.push_back(RadioObject::initFromDictionary(entry, true, 0));
                }
            }
        }
    }
    radioObjectArray_DAB = stations;
    return stations;
}

std::vector<TowerObject> DataShared::loadTowers() {
    std::vector<TowerObject> towers;
    const auto path = bundle_.pathForResource(QStringLiteral("TowerData_") + currentCountryCode(),
                                              QStringLiteral("plist"));
    const auto records = path ? readPlistArray(*path) : std::nullopt;
    if (!records) {
        return towers;
    }
    for (const QVariantMap& entry : *records) {
        if (hasMinimumLength(record::text(entry, QStringLiteral("towerName")))) {
            towers.emplace_back(entry);
        }
    }
    return towers;
}

std::optional<QVariant> DataShared::readJsonResource(const QString& name) {
    const auto path = bundle_.pathForResource(name, QStringLiteral("json"));
    if (!path) {
        Console::log(
            QStringLiteral("The file “%1” couldn’t be opened because there is no such file.")
                .arg(name));
        return std::nullopt;
    }
    return readJson(*path);
}

QString DataShared::countryNameForCode(const QString& code) {
    if (arrayCountries.empty()) {
        const std::optional<QVariant> content = readJsonResource(QStringLiteral("countriesJson"));
        if (!content) {
            return QString();
        }
        if (content->typeId() == QMetaType::QVariantList) {
            for (const QVariant& item : content->toList()) {
                arrayCountries.emplace_back(item.toMap());
            }
        }
    }
    for (const CountryObject& country : arrayCountries) {
        if (country.iso_3166_1 == code) {
            return country.name;
        }
    }
    return QString();
}

QString DataShared::languageNameForCode(const QString& code) {
    if (arrayLanguage.isEmpty()) {
        const std::optional<QVariant> content = readJsonResource(QStringLiteral("languageCode"));
        if (!content) {
            return QString();
        }
        if (content->typeId() == QMetaType::QVariantList) {
            for (const QVariant& item : content->toList()) {
                arrayLanguage.append(item.toMap());
            }
        }
    }
    for (const QVariantMap& entry : arrayLanguage) {
        if (record::text(entry, QStringLiteral("code")) == code) {
            return record::text(entry, QStringLiteral("name")).value_or(QString());
        }
    }
    return QString();
}

QString DataShared::countryListText() {
    QString text;
    for (const QString& code : arrayCountryCode) {
        text += QStringLiteral("- ") + countryNameForCode(code) + QStringLiteral("\n");
    }
    return text;
}

QString DataShared::dabCountryListText() {
    QString text;
    for (const QString& code : arrayCountryCode) {
        if (bundle_.hasResource(QStringLiteral("DAB_") + code, QStringLiteral("json"))) {
            text += countryNameForCode(code) + QStringLiteral("\n");
        }
    }
    return text;
}

void DataShared::setupToastStyle() {
    toastStyle.backgroundColor = QColor(107, 20, 12, 255);
    toastStyle.messageColor = Qt::white;
    toastStyle.cornerRadius = 5.0;
    toastStyle.messageFontName = QStringLiteral("Dosis-SemiBold");
    toastStyle.messageFontSize = 15.0;
    toastStyle.messageNumberOfLines = 0;
}

int DataShared::textHeight(const QString& text, const QFont& font, double width) {
    // Lines break between words, and inside a word wider than the box.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, width));
        if (line.lineNumber() > 0) {
            height += leading;
        }
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(height));
}

void DataShared::hapticTap(double intensity) {
    haptics_.impactOccurred(intensity);
}

void DataShared::saveCurrentPlaying(const RadioObject& station) {
    qint64 bandCode = 2;
    if (station.radio_typeString == CurrentRadioType::fm) {
        bandCode = 0;
    } else if (station.radio_typeString == CurrentRadioType::am) {
        bandCode = 1;
    }
    defaults_.setObject(kPlayingCountry, station.country);
    defaults_.setObject(kPlayingCountryCode, station.countrycode);
    defaults_.setObject(kPlayingName, station.name);
    defaults_.setObject(kPlayingRadioType, station.radio_type);
    defaults_.setObject(kPlayingRadioTypeString, bandCode);
    defaults_.setObject(kPlayingRadioID, station.radioID);
    defaults_.setObject(kPlayingUrl, station.url);
    defaults_.setObject(kPlayingValue, station.value);
    defaults_.setObject(kPlayingValueString, station.valueString);
}

RadioObjectPtr DataShared::restoreCurrentPlaying() const {
    const double value = defaults_.doubleForKey(kPlayingValue);
    if (!(value > 0)) {
        return nullptr;
    }
    const qint64 type = defaults_.integerForKey(kPlayingRadioType);
    const auto country = defaults_.stringForKey(kPlayingCountry);
    const auto countryCode = defaults_.stringForKey(kPlayingCountryCode);
    const auto name = defaults_.stringForKey(kPlayingName);
    const auto radioID = defaults_.stringForKey(kPlayingRadioID);
    const auto url = defaults_.stringForKey(kPlayingUrl);
    const auto valueString = defaults_.stringForKey(kPlayingValueString);
    if (!country || !countryCode || !name || !radioID || !url || !valueString) {
        return nullptr;
    }
    return RadioObject::init(*country, *countryCode, *name, type, bandForCode(type), *radioID, *url,
                             value, *valueString);
}

void DataShared::clearCurrentPlaying() {
    for (const QString& key : {kPlayingCountry, kPlayingCountryCode, kPlayingName,
                               kPlayingRadioType, kPlayingRadioTypeString, kPlayingRadioID,
                               kPlayingUrl, kPlayingValue, kPlayingValueString}) {
        defaults_.removeObject(key);
    }
}

}  // namespace vellaro
