#include "platform/animation/ViewAlpha.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/ImageMeasures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QPalette>
#include <QTest>

#include <numbers>

namespace vellaro {
namespace {

QWidget* solidBackground(const QColor& colour) {
    auto* view = new QWidget;
    view->resize(60, 40);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    return view;
}

class ImageViewAlpha : public ::testing::Test {
protected:
    test::ScopedBundle bundle;

    void SetUp() override {
        bundle.write(QStringLiteral("mark.svg"),
                     "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                     "<rect width='20' height='10' fill='#c02010'/>"
                     "<circle cx='10' cy='5' r='4' fill='#20f040'/></svg>");
    }

    // An image view on a grey background; returns the background.
    static QWidget* imageOnGrey(ImageView** image, double rotation) {
        QWidget* background = solidBackground(QColor(90, 90, 90));
        *image = new ImageView(background);
        (*image)->setGeometry(5, 5, 50, 30);
        (*image)->setImageName(QStringLiteral("mark"));
        (*image)->setRotation(rotation);
        return background;
    }
};

// An image view fades by drawing itself translucent, without an off-screen pass per frame, and
// looks as it did when an opacity effect faded it.
TEST_F(ImageViewAlpha, PaintsItsOwnAlphaAsAnOpacityEffectWould) {
    for (const double rotation : {0.0, std::numbers::pi / 5}) {
        for (const double alpha : {0.0, 0.29, 0.5, 0.81, 1.0}) {
            ImageView* painted = nullptr;
            std::unique_ptr<QWidget> paintedScene(imageOnGrey(&painted, rotation));
            ViewAlpha::setAlpha(painted, alpha);
            EXPECT_EQ(painted->graphicsEffect(), nullptr);
            EXPECT_DOUBLE_EQ(ViewAlpha::alpha(painted), alpha);

            ImageView* viaEffect = nullptr;
            std::unique_ptr<QWidget> effectScene(imageOnGrey(&viaEffect, rotation));
            auto* effect = new QGraphicsOpacityEffect(viaEffect);
            effect->setOpacity(alpha);
            viaEffect->setGraphicsEffect(effect);

            const QImage shown = paintedScene->grab().toImage();
            const QImage reference = effectScene->grab().toImage();
            EXPECT_LE(test::worstChannelDifference(shown, reference), 2)
                << "alpha " << alpha << " rotation " << rotation;
        }
    }
}

// An image view that holds other views fades them with it, through the effect; back at full
// alpha the effect goes and the view is drawn opaque again.
TEST_F(ImageViewAlpha, ViewWithChildrenFadesThemToo) {
    ImageView* image = nullptr;
    std::unique_ptr<QWidget> scene(imageOnGrey(&image, 0));
    QWidget* child = solidBackground(QColor(0, 0, 250));
    child->setParent(image);
    child->setGeometry(0, 0, 10, 10);

    ViewAlpha::setAlpha(image, 0.5);
    EXPECT_NE(image->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(ViewAlpha::alpha(image), 0.5);
    const QColor faded = scene->grab().toImage().pixelColor(7, 7);
    EXPECT_NEAR(faded.blue(), (250 + 90) / 2, 3);
    EXPECT_NEAR(faded.red(), 90 / 2, 3);

    ViewAlpha::setAlpha(image, 1.0);
    EXPECT_EQ(image->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(image->paintedAlpha(), 1.0);
    EXPECT_EQ(scene->grab().toImage().pixelColor(7, 7), QColor(0, 0, 250));
}

class ColourScreen : public ViewController {
public:
    explicit ColourScreen(QColor colour) : colour_(colour) {}

protected:
    QWidget* loadView() override { return solidBackground(colour_); }

private:
    QColor colour_;
};

// The cross-dissolve shows the old screen fading over the new one and leaves nothing behind.
TEST(WindowCrossDissolve, FadesTheOldPictureOverTheNewScreenAndGoes) {
    ColourScreen red(QColor(200, 0, 0));
    ColourScreen blue(QColor(0, 0, 200));
    Window window;
    window.resize(80, 60);
    window.setRootViewController(&red);
    window.makeKeyAndVisible();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int childrenBefore = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();

    window.transitionCrossDissolve(0.6, [&] { window.replaceRootViewController(&blue); });
    QTest::qWait(300);
    const QColor middle = window.grab().toImage().pixelColor(40, 30);
    EXPECT_GT(middle.red(), 20);
    EXPECT_GT(middle.blue(), 20);
    EXPECT_NEAR(middle.red() + middle.blue(), 200, 4);

    QTest::qWait(700);
    EXPECT_EQ(window.grab().toImage().pixelColor(40, 30), QColor(0, 0, 200));
    EXPECT_EQ(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), childrenBefore);
    window.setRootViewController(nullptr);
}

}  // namespace
}  // namespace vellaro
