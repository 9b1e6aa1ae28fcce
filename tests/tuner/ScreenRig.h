#pragma once

#include "MainScreenRig.h"

#include "platform/ui/AlertController.h"
#include "tuner/RadioMainViewControllerBase.h"

#include <QRectF>
#include <QString>
#include <QVariantList>

#include <memory>

namespace vellaro::test {

// A stream address where nothing listens.
inline const QString kNowhere = QStringLiteral("http://127.0.0.1:9/");

QVariantMap fm(const QString& name, double f);
QVariantMap am(const QString& name, double f);
QVariantMap dab(const QString& name, double f);

enum class Kind { phone, tablet };

// A main screen of either kind in a window of its size (or of the size given), over a
// catalogue of our own. The player tries addresses where nothing listens, so nothing streams.
class ScreenRig {
public:
    explicit ScreenRig(Kind kind, QSize size = QSize());
    ~ScreenRig();

    void write(const QVariantList& fmAndAm, const QVariantList& dabList = {});
    // Starts tuned to the remembered station of that band and id, or to the first FM one.
    void start(const QString& rememberedId = QString(), qint64 band = 0);
    void settle();
    void click(const char* name);
    AlertController* alert() const;
    int row() const;
    QString tunedName() const;
    QString playingName() const;
    // The row under the needle once the dial has come to rest.
    int restingRow() const;

    ScopedDefaults defaults;
    ScopedBundle bundle;
    std::unique_ptr<DataShared> data;
    std::shared_ptr<FakeReachability> reachability =
        std::make_shared<FakeReachability>(reachability::kReachable);
    NotificationCenter center;
    std::unique_ptr<Player> player;
    std::unique_ptr<PlayerManager> manager;
    std::unique_ptr<RadioMainViewControllerBase> screen;
    Window window;

private:
    Kind kind_;
    QRectF savedBounds_;
};

}  // namespace vellaro::test
