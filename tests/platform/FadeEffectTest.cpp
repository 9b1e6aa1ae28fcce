#include "platform/animation/FadeEffect.h"

#include "support/ImageMeasures.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace vellaro {
namespace {

// A translucent dimming layer with a card on it, as alerts are shown.
class Dimmer : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 110));
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

struct Scene {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    Dimmer* dimmer = new Dimmer;
    QLabel* label = new QLabel(QStringLiteral("Country"));
    QPushButton* button = new QPushButton(QStringLiteral("OK"));

    Scene() {
        root->resize(220, 140);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, QColor(40, 160, 90));
        root->setPalette(palette);
        root->setAutoFillBackground(true);
        dimmer->setParent(root.get());
        dimmer->setGeometry(10, 8, 200, 124);
        auto* card = new QWidget(dimmer);
        card->setObjectName(QStringLiteral("card"));
        card->setStyleSheet(QStringLiteral(
            "#card { background: #f4ecdc; border-radius: 14px; border: 1px solid #cbbb9c; }"
            "QPushButton { border: none; background: transparent; color: #6b4a1c; }"
            "QPushButton:pressed { background: #202020; }"));
        card->setGeometry(30, 20, 160, 100);
        label->setParent(card);
        label->setGeometry(10, 10, 140, 30);
        button->setParent(card);
        button->setGeometry(10, 50, 140, 40);
    }
};

QImage withOpacityEffect(double opacity) {
    Scene scene;
    auto* effect = new QGraphicsOpacityEffect(scene.dimmer);
    effect->setOpacity(opacity);
    scene.dimmer->setGraphicsEffect(effect);
    return scene.root->grab().toImage();
}

// Faded to any opacity, a view with views inside looks as under Qt's opacity effect.
TEST(FadeEffect, LooksAsAnOpacityEffectAtEveryOpacity) {
    for (const double opacity : {0.0, 0.2, 0.5, 0.75, 1.0}) {
        Scene scene;
        auto* effect = new FadeEffect(scene.dimmer);
        effect->setOpacity(opacity);
        scene.dimmer->setGraphicsEffect(effect);
        EXPECT_EQ(
            test::worstChannelDifference(scene.root->grab().toImage(), withOpacityEffect(opacity)),
            0)
            << "opacity " << opacity;
    }
}

// A new opacity does not render the view again, but a press or a new text inside it shows at
// the next frame, as under the opacity effect.
TEST(FadeEffect, ShowsChangesInsideAtTheNextFrame) {
    Scene scene;
    auto* effect = new FadeEffect(scene.dimmer);
    effect->setOpacity(0.1);
    scene.dimmer->setGraphicsEffect(effect);
    scene.root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.root.get()));
    PaintCounter labelPaints;
    scene.label->installEventFilter(&labelPaints);
    for (const double opacity : {0.2, 0.4, 0.6}) {
        effect->setOpacity(opacity);
        scene.root->repaint();
    }
    EXPECT_EQ(labelPaints.paints, 0) << "the view is rendered again for a new opacity";
    QTest::mousePress(scene.button, Qt::LeftButton);
    effect->setOpacity(0.45);
    scene.root->repaint();
    EXPECT_EQ(labelPaints.paints, 1);
    scene.label->setText(QStringLiteral("Another country"));
    effect->setOpacity(0.5);
    scene.root->repaint();

    Scene reference;
    auto* referenceEffect = new QGraphicsOpacityEffect(reference.dimmer);
    referenceEffect->setOpacity(0.5);
    reference.dimmer->setGraphicsEffect(referenceEffect);
    reference.button->setDown(true);
    reference.label->setText(QStringLiteral("Another country"));
    EXPECT_EQ(test::worstChannelDifference(scene.root->grab().toImage(),
                                           reference.root->grab().toImage()),
              0);
    QTest::mouseRelease(scene.button, Qt::LeftButton);
}

}  // namespace
}  // namespace vellaro
