// The main screen's favourites: the favourite button, the list and the pick from it.
#include "tuner/RadioMainViewControllerBase.h"

#include "catalogue/CoreDataShared.h"
#include "catalogue/DataShared.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Console.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "tuner/MainScreenShell.h"

#include <QAbstractButton>

namespace vellaro {

namespace {

const QColor kFavoriteTint(205, 219, 198);

// The country code as one of the selectable codes: as given, else upper-cased; none when
// neither is one.
std::optional<QString> selectableCode(const QString& code) {
    const QStringList& codes = DataShared::selectableCountryCodes();
    if (codes.contains(code)) {
        return code;
    }
    const QString upper = code.toUpper();
    if (codes.contains(upper)) {
        return upper;
    }
    return std::nullopt;
}

}  // namespace

void RadioMainViewControllerBase::connectFavoriteControls() {
    if (favoriteButton) {
        connect(favoriteButton, &QAbstractButton::clicked, this, [this] { favoriteTapped(); });
    }
    // The list button is no outlet; the interface file names it.
    QWidget* root = collectionview ? collectionview->window() : nullptr;
    if (root == nullptr) {
        return;
    }
    if (auto* list = root->findChild<QAbstractButton*>(QStringLiteral("favoriteListButton"))) {
        connect(list, &QAbstractButton::clicked, this, [this] { favoriteListTapped(); });
    }
}

void RadioMainViewControllerBase::favoriteTapped() {
    data_.hapticTap(0.5);
    if (currentRadioPlaying) {
        if (const ManagedObjectPtr row =
                CoreDataShared::findFavorite(*currentRadioPlaying, currentRadioPlaying->radio_type)) {
            if (ObjectContext* context = CoreDataShared::mainQueueContext()) {
                context->deleteObject(row);
                CoreDataShared::saveContext();
            }
        } else {
            CoreDataShared::insertFavorite(*currentRadioPlaying);
        }
        updateFavoriteButton();
    }
    if (sendsFavoritesOnToggle()) {
        sendFavoriteListToWatch();
    }
}

void RadioMainViewControllerBase::updateFavoriteButton() {
    const bool favorite =
        currentRadioPlaying &&
        CoreDataShared::findFavorite(*currentRadioPlaying, currentRadioPlaying->radio_type);
    applyFavoriteTint(favorite ? kFavoriteTint : QColor(Qt::black));
    if (favoriteButton_Image) {
        favoriteButton_Image->setImageName(favorite ? QStringLiteral("bgPremiumButton")
                                                    : QStringLiteral("bgButton_PlayPause"));
    }
}

void RadioMainViewControllerBase::applyFavoriteTint(const QColor& tint) {
    if (favoriteButton) {
        favoriteButton->setTintColor(tint);
    }
}

void RadioMainViewControllerBase::favoriteListTapped() {
    data_.hapticTap(0.5);
    MainScreenShell* shell = MainScreenShell::installed();
    ViewController* list = shell != nullptr ? shell->makeFavoriteList(this) : nullptr;
    if (list == nullptr) {
        return;
    }
    list->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    present(list, false);
}

void RadioMainViewControllerBase::didSelectFavorite(const RadioObjectPtr& picked) {
    if (!picked) {
        return;
    }
    // A code that is not one of the selectable ones never reaches the settings or a file name.
    const std::optional<QString> code = selectableCode(picked->countrycode);
    if (!code) {
        Console::log(QStringLiteral("Favourite pick refused, unknown country code: ") +
                     picked->countrycode);
        return;
    }
    RadioObjectPtr station = picked;
    if (*code != picked->countrycode) {
        station = std::make_shared<RadioObject>(*picked);
        station->countrycode = *code;
    }
    const CurrentRadioType band = station->radio_typeString.value_or(CurrentRadioType::dab);
    const QString current = data_.currentCountryCode();
    if (station->countrycode != current) {
        currentModeType = band;
        defaults_.setObject(DataShared::kCurrentCountryCodeKey, station->countrycode);
    } else if (currentRadioPlaying && currentRadioPlaying->radioID == station->radioID) {
        return;
    } else {
        currentModeType = band;
    }
    data_.saveCurrentPlaying(*station);
    reloadStationList();
}

void RadioMainViewControllerBase::sendFavoriteListToWatch() {
    if (MainScreenShell* shell = MainScreenShell::installed()) {
        shell->sendFavoriteList();
    }
}

}  // namespace vellaro
