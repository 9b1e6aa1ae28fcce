#include "app/StartupWindow.h"

#include "catalogue/DataShared.h"
#include "platform/fonts/Fonts.h"
#include "tuner/DialTables.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vellaro {

StartupWindow::StartupWindow(QWidget* parent)
    : QWidget(parent),
      countryLabel_(new QLabel(this)),
      frequencyLabel_(new QLabel(this)),
      unitLabel_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Vellaro"));
    resize(390, 844);
    setStyleSheet(QStringLiteral("background-color: #1b1410; color: #f3d9a4;"));

    DataShared& data = DataShared::shared();
    const QString code = data.currentCountryCode();
    const QString country = data.countryNameForCode(code);
    countryLabel_->setText(country.isEmpty() ? code : country);
    countryLabel_->setFont(Fonts::named(QStringLiteral("Dosis-SemiBold"), 20));
    countryLabel_->setAlignment(Qt::AlignCenter);

    const auto stations = data.loadStationsFM();
    DialTables dial;
    dial.build();
    int row = 0;
    if (!stations.empty()) {
        row = dial.rowForFrequency(CurrentRadioType::fm, stations.front()->value).value_or(0);
    }
    const DialTables::TickText text = dial.tickText(CurrentRadioType::fm, row);
    frequencyLabel_->setText(text.frequency);
    frequencyLabel_->setFont(Fonts::named(QStringLiteral("Digital Display Regular"), 48));
    frequencyLabel_->setAlignment(Qt::AlignCenter);
    frequencyLabel_->setStyleSheet(QStringLiteral("color: #ffb347;"));
    unitLabel_->setText(text.unit);
    unitLabel_->setFont(Fonts::named(QStringLiteral("Dosis-Medium"), 18));
    unitLabel_->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(2);
    layout->addWidget(countryLabel_);
    layout->addWidget(frequencyLabel_);
    layout->addWidget(unitLabel_);
    layout->addStretch(3);
}

}  // namespace vellaro
