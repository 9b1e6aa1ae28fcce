#pragma once

#include "catalogue/CountryObject.h"
#include "catalogue/RadioObject.h"
#include "catalogue/TowerObject.h"
#include "platform/toast/ToastStyle.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace vellaro {

class UserDefaults;
class ResourceBundle;
class HapticFeedback;

// The station catalogue: the current country's station lists from the resource files,
// towers, country and language names, the selectable countries, the toast style, the
// haptic tap and the memory of the last played station.
class DataShared {
public:
    DataShared(UserDefaults& defaults, ResourceBundle& bundle, HapticFeedback& haptics);

    static DataShared& shared();

    QList<QVariantMap> arrayLanguage;
    std::vector<CountryObject> arrayCountries;
    std::vector<RadioObjectPtr> radioObjectArray_FM;
    std::vector<RadioObjectPtr> radioObjectArray_AM;
    std::vector<RadioObjectPtr> radioObjectArray_DAB;
    ToastStyle toastStyle;
    const QStringList arrayCountryCode;

    static const QStringList& selectableCountryCodes();
    static const QString kCurrentCountryCodeKey;

    // The current country from "CURRENTCOUNTRYCODE"; "US" when absent or not two
    // upper-case letters.
    QString currentCountryCode() const;

    std::vector<RadioObjectPtr> loadStationsFM();
    std::vector<RadioObjectPtr> loadStationsAM();
    std::vector<RadioObjectPtr> loadStationsDAB();
    std::vector<TowerObject> loadTowers();

    QString countryNameForCode(const QString& code);
    QString languageNameForCode(const QString& code);
    QString countryListText();
    QString dabCountryListText();

    void setupToastStyle();
    static int textHeight(const QString& text, const QFont& font, double width);
    void hapticTap(double intensity);

    void saveCurrentPlaying(const RadioObject& station);
    RadioObjectPtr restoreCurrentPlaying() const;
    void clearCurrentPlaying();

private:
    std::vector<RadioObjectPtr> loadStations(CurrentRadioType band);
    std::optional<QVariant> readJsonResource(const QString& name);

    UserDefaults& defaults_;
    ResourceBundle& bundle_;
    HapticFeedback& haptics_;
};

}  // namespace vellaro
