#pragma once

#include "tuner/RadioMainViewControllerBase.h"

#include <memory>

namespace Ui {
class RadioMainViewController_iPad;
}

namespace vellaro {

// The tablet main screen: the phone screen's fields and steps, with icon image views over its
// buttons, a monitor image chosen by the screen's width and a wider dial.
class RadioMainViewController_iPad : public RadioMainViewControllerBase {
    Q_OBJECT
public:
    RadioMainViewController_iPad(DataShared& data, PlayerManager& playerManager,
                                 UserDefaults& defaults, QObject* parent = nullptr);
    ~RadioMainViewController_iPad() override;

    // The one tablet main screen of the program, made on first use.
    static RadioMainViewController_iPad& shared();

    // Outlets of the tablet only.
    QPointer<ImageView> sleepIconImageView;
    QPointer<ImageView> favoriteIconImageView;
    QPointer<ImageView> alarmIconImageView;
    QPointer<ImageView> playPauseIconImageView;
    QPointer<ImageView> monitorImageView;

    // The monitor's background for a main screen of this width (points).
    static QString monitorImageForWidth(double width);

    void updatePlayPauseButton(bool isPlaying) override;
    void nextRadioTapped() override;

protected:
    QWidget* loadView() override;
    void prepareForLoad() override;
    void connectDialInCode() override;
    void layoutDial() override;
    bool hidesDabMarkWhenStarting() const override { return false; }
    bool placesCountryButtonInPanel() const override { return true; }
    void showDabLine(const QString& text) override;
    void applyFavoriteTint(const QColor& tint) override;
    bool sendsFavoritesOnToggle() const override { return false; }
    void setSleepAlarmButtonImages(const QString& sleepImage, const QString& alarmImage) override;

private:
    std::unique_ptr<Ui::RadioMainViewController_iPad> ui_;
};

}  // namespace vellaro
