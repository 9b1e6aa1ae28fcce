#include "ScreenRig.h"

#include "platform/ui/Button.h"
#include "support/ScopedStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::fm;
using test::Kind;
using test::ScreenRig;

// The settings button and the favourites list button share the face's top right: at every
// size each lies in the window and a touch at its centre reaches it, not the other.
TEST(MainScreenTopButtons, SettingsAndFavouritesListAreBothWithinReach) {
    struct Size {
        Kind kind;
        QSize size;
    } sizes[] = {{Kind::phone, {320, 568}},   {Kind::phone, {390, 844}},
                 {Kind::phone, {414, 736}},   {Kind::tablet, {1024, 740}},
                 {Kind::tablet, {744, 1133}}, {Kind::tablet, {1366, 768}}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.size.width()) + "x" + std::to_string(s.size.height()));
        test::ScopedStore store;
        ScreenRig rig(s.kind, s.size);
        rig.write({fm("Alpha", 88.3)});
        rig.start();
        QWidget* root = rig.screen->view();
        for (const char* name : {"settingButton", "favoriteListButton"}) {
            auto* button = root->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            const QPoint centre = button->mapTo(&rig.window, button->rect().center());
            EXPECT_TRUE(rig.window.rect().contains(
                QRect(button->mapTo(&rig.window, QPoint()), button->size())))
                << name;
            EXPECT_EQ(rig.window.childAt(centre), button) << name;
        }
    }
}

}  // namespace
}  // namespace vellaro
