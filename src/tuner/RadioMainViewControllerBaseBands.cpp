// The main screen's band selector actions, the several-stations sheet and next/previous.
#include "tuner/RadioMainViewControllerBase.h"

#include "catalogue/DataShared.h"
#include "platform/log/Console.h"
#include "platform/sound/AudioPlayer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Device.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "tuner/BandTexts.h"
#include "tuner/StationStepping.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

namespace vellaro {

namespace {

// A double as the console prints it: shortest form, whole values with ".0" ("98.0").
QString consoleDouble(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) &&
        !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

}  // namespace

void RadioMainViewControllerBase::connectBandAndStepControls() {
    const std::pair<Button*, void (RadioMainViewControllerBase::*)()> actions[] = {
        {fmTypeSegmentButton, &RadioMainViewControllerBase::fmTypeTapped},
        {amTypeSegmentButton, &RadioMainViewControllerBase::amTypeTapped},
        {dabTypeSegmentButton, &RadioMainViewControllerBase::dabTypeTapped},
        {moreStationButton, &RadioMainViewControllerBase::moreStationTapped},
    };
    for (const auto& [button, action] : actions) {
        if (button != nullptr) {
            connect(button, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
        }
    }
    // The next and back buttons are no outlets; the interface file names them.
    QWidget* root = collectionview ? collectionview->window() : nullptr;
    if (root == nullptr) {
        return;
    }
    if (auto* next = root->findChild<QAbstractButton*>(QStringLiteral("nextRadioButton"))) {
        connect(next, &QAbstractButton::clicked, this, [this] { nextRadioTapped(); });
    }
    if (auto* back = root->findChild<QAbstractButton*>(QStringLiteral("backRadioButton"))) {
        connect(back, &QAbstractButton::clicked, this, [this] { backRadioTapped(); });
    }
}

// ---- band switching ----

void RadioMainViewControllerBase::fmTypeTapped() {
    bandTapped(CurrentRadioType::fm);
}

void RadioMainViewControllerBase::amTypeTapped() {
    bandTapped(CurrentRadioType::am);
}

void RadioMainViewControllerBase::dabTypeTapped() {
    bandTapped(CurrentRadioType::dab);
}

void RadioMainViewControllerBase::bandTapped(CurrentRadioType band) {
    data().hapticTap(0.5);
    if (band == currentModeType) {
        return;
    }
    if (band == CurrentRadioType::dab && data().loadStationsDAB().empty()) {
        auto* alert = new AlertController(
            BandTexts::dabUnavailableTitle(),
            BandTexts::dabUnavailableMessage(data().currentCountryCode(), data()),
            AlertControllerStyle::alert);
        alert->addAction({QStringLiteral("OK"), AlertActionStyle::destructive, nullptr});
        present(alert, true);
        return;
    }
    confirmSwitch(band);
}

void RadioMainViewControllerBase::confirmSwitch(CurrentRadioType band) {
    auto* alert =
        new AlertController(BandTexts::switchModeTitle(), BandTexts::switchModeMessage(band),
                            AlertControllerStyle::alert);
    QPointer<RadioMainViewControllerBase> self(this);
    alert->addAction({QStringLiteral("YES"), AlertActionStyle::defaultStyle, [self, band] {
                          if (self) {
                              self->switchMode(band);
                          }
                      }});
    alert->addAction({QStringLiteral("Cancel"), AlertActionStyle::destructive, nullptr});
    present(alert, true);
}

void RadioMainViewControllerBase::switchMode(CurrentRadioType band) {
    currentModeType = band;
    data().clearCurrentPlaying();
    currentRadio = nullptr;
    currentRadioPlaying = nullptr;
    if (noisePlayer && noisePlayer->isPlaying()) {
        noisePlayer->pause();
    }
    playerManager().player().stop();
    showConnectionStatus(false, QString());
    playerManager().player().setRadioURL(std::nullopt);
    reloadStationList();
}

// ---- several stations on one frequency ----

void RadioMainViewControllerBase::moreStationTapped() {
    if (arrayMoreStation.size() < 2 || !currentRadio) {
        return;
    }
    const RadioObjectPtr tuned = currentRadio;
    auto* sheet = new AlertController(BandTexts::moreStationsSheetTitle(),
                                      BandTexts::moreStationsSheetMessage(currentModeType, *tuned),
                                      AlertControllerStyle::actionSheet);
    QPointer<RadioMainViewControllerBase> self(this);
    for (const RadioObjectPtr& station : arrayMoreStation) {
        if (station->radioID == tuned->radioID) {
            continue;
        }
        sheet->addAction({station->name, AlertActionStyle::defaultStyle, [self, station] {
                              if (!self) {
                                  return;
                              }
                              self->currentRadio = station;
                              self->currentRadioPlaying = station;
                              self->playCurrentRadio();
                          }});
    }
    sheet->addAction({QStringLiteral("Cancel"), AlertActionStyle::cancel, nullptr});
    if (Device::current().isPad()) {
        sheet->setPopoverSourceView(moreStationButton);
    }
    present(sheet, true);
}

// ---- next and previous station ----

void RadioMainViewControllerBase::nextRadioTapped() {
    stepStation(true, true);
}

void RadioMainViewControllerBase::backRadioTapped() {
    stepStation(false, false);
}

void RadioMainViewControllerBase::tuneNextStation() {
    stepStation(true, false);
}

void RadioMainViewControllerBase::tunePreviousStation() {
    stepStation(false, false);
}

void RadioMainViewControllerBase::stepStation(bool next, bool logsFmStep) {
    data().hapticTap(0.5);
    const CurrentRadioType band = currentModeType;
    // Without a tick under the needle there is nothing to step from.
    if (!indexPathSelected) {
        return;
    }
    const std::optional<double> tuned = dialTables.frequencyAt(band, indexPathSelected->row);
    if (!tuned) {
        return;
    }
    const std::vector<RadioObjectPtr>& list = stationsOfBand();
    const std::optional<size_t> found = next ? StationStepping::nextIndex(list, band, *tuned)
                                             : StationStepping::previousIndex(list, band, *tuned);
    if (!found) {
        return;
    }
    const RadioObjectPtr station = list[*found];
    selectedIndex = static_cast<int>(*found);
    currentRadio = station;
    const std::optional<int> row = dialTables.rowForFrequency(band, station->value);
    if (band != CurrentRadioType::dab) {
        if (logsFmStep && band == CurrentRadioType::fm) {
            Console::log(QStringLiteral("selectedIndex: %1 - index: %2 value: %3")
                             .arg(selectedIndex)
                             .arg(row.value_or(-1))
                             .arg(consoleDouble(station->value)));
        }
        // A station beyond the last tick plays without moving the dial.
        if (row && dialTables.isValidRow(band, *row)) {
            indexPathSelected = IndexPath{*row, 0};
            if (collectionview) {
                collectionview->scrollToItem(*indexPathSelected, true);
            }
        }
    } else if (row && dialTables.isValidRow(band, *row)) {
        indexPathSelected = IndexPath{*row, 0};
        if (collectionview) {
            QPointer<CollectionView> dial = collectionview;
            const int target = *row;
            collectionview->reloadData([this, dial, target, band] {
                if (dial && band == currentModeType) {
                    dial->scrollToItem(IndexPath{target, 0}, true);
                }
            });
        }
    }
    currentRadioPlaying = currentRadio;
    playCurrentRadio();
}

}  // namespace vellaro
