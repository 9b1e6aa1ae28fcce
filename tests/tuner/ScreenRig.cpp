#include "ScreenRig.h"

#include "platform/plist/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "support/DialWait.h"
#include "tuner/RadioMainViewController_iPad.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace vellaro::test {

QVariantMap fm(const QString& name, double f) {
    return stationRecord(name, "FM", f, kNowhere + name, name);
}
QVariantMap am(const QString& name, double f) {
    return stationRecord(name, "AM", f, kNowhere + name, name);
}
QVariantMap dab(const QString& name, double f) {
    return stationRecord(name, QString::number(f, 'f', 3) + " MHz", f, kNowhere + name, name);
}

ScreenRig::ScreenRig(Kind kind, QSize size) : kind_(kind) {
    bundle.copyFixture(QStringLiteral("catalogue/countriesJson.json"),
                       QStringLiteral("countriesJson.json"));
    copyFaceImages(bundle);
    data = std::make_unique<DataShared>(defaults.defaults(), bundle.bundle(),
                                        HapticFeedback::shared());
    player = silentPlayer(reachability, center);
    manager = std::make_unique<PlayerManager>(*player);
    savedBounds_ = Screen::main().bounds();
    if (size.isEmpty()) {
        size = kind == Kind::tablet ? QSize(1024, 740) : QSize(390, 844);
    }
    if (kind == Kind::tablet) {
        Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
    }
    Screen::main().setBounds(QRectF(QPointF(0, 0), QSizeF(size)));
    window.resize(size);
}

ScreenRig::~ScreenRig() {
    window.setRootViewController(nullptr);
    screen.reset();
    manager.reset();
    player.reset();
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
    Screen::main().setBounds(savedBounds_);
}

void ScreenRig::write(const QVariantList& fmAndAm, const QVariantList& dabList) {
    bundle.write(QStringLiteral("radio_US.plist"), PropertyList::toXml(fmAndAm));
    if (!dabList.isEmpty()) {
        bundle.write(QStringLiteral("DAB_US.json"),
                     QJsonDocument(QJsonArray::fromVariantList(dabList)).toJson());
    } else {
        QFile::remove(bundle.root() + QStringLiteral("/DAB_US.json"));
    }
}

void ScreenRig::start(const QString& rememberedId, qint64 band) {
    if (!rememberedId.isEmpty()) {
        RadioObjectPtr s =
            RadioObject::init("United States", "US", rememberedId, band,
                              currentRadioTypeFromRaw(band), rememberedId, kNowhere, 1, "1");
        data->saveCurrentPlaying(*s);
    }
    if (kind_ == Kind::tablet) {
        screen =
            std::make_unique<RadioMainViewController_iPad>(*data, *manager, defaults.defaults());
    } else {
        screen = std::make_unique<RadioMainViewController>(*data, *manager, defaults.defaults());
    }
    window.setRootViewController(screen.get());
    window.makeKeyAndVisible();
    settle();
}

void ScreenRig::settle() {
    ASSERT_TRUE(waitUntilDialStill(*screen->collectionview));
}

void ScreenRig::click(const char* name) {
    auto* button = screen->view()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

AlertController* ScreenRig::alert() const {
    return qobject_cast<AlertController*>(Application::topMostViewController(screen.get()));
}

int ScreenRig::row() const {
    return screen->indexPathSelected ? screen->indexPathSelected->row : -1;
}

QString ScreenRig::tunedName() const {
    return screen->currentRadio ? screen->currentRadio->name : "";
}

QString ScreenRig::playingName() const {
    return screen->currentRadioPlaying ? screen->currentRadioPlaying->name : "";
}

int ScreenRig::restingRow() const {
    CollectionView* dial = screen->collectionview;
    const auto item = dial->indexPathForItemAtPoint(
        QPointF(dial->contentOffset().x() + screen->lineTunerView->x(), 1));
    return item ? item->row : -1;
}

}  // namespace vellaro::test
