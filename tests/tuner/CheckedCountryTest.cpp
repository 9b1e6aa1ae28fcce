#include "ScreenRig.h"

#include "platform/ui/ImageView.h"
#include "support/ScopedStore.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::fm;
using test::Kind;
using test::ScreenRig;

// A stored country that is not an upper-case two-letter code means "US", as it does for the
// catalogue that loads the US stations: the monitor names the United States, and choosing the
// US in the sheet is no change of country.
TEST(MainScreenCountry, MalformedStoredCountriesReadAsUS) {
    struct Case {
        Kind kind;
        QString stored;
    } cases[] = {{Kind::phone, QStringLiteral("us")},
                 {Kind::phone, QStringLiteral("../US")},
                 {Kind::phone, QString()},
                 {Kind::tablet, QStringLiteral("us")}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind == Kind::phone ? "phone " : "tablet ") + c.stored.toStdString());
        test::ScopedStore store;
        ScreenRig rig(c.kind);
        rig.write({fm("Alpha", 88.3)});
        rig.defaults.defaults().setObject(QStringLiteral("IS_FIRSTGETCOUNTRYCODE"), true);
        rig.defaults.defaults().setObject(DataShared::kCurrentCountryCodeKey, c.stored);
        rig.start();
        RadioMainViewControllerBase& screen = *rig.screen;
        ASSERT_EQ(rig.tunedName(), "Alpha");
        EXPECT_EQ(screen.monitor_RadioCountryLabel->text(), "The United States Of America");

        screen.changeRadioCountry(QStringLiteral("US"));
        EXPECT_FALSE(screen.connectingToCountryView->isVisible());
        EXPECT_EQ(rig.playingName(), "Alpha");
        EXPECT_EQ(rig.defaults.defaults().stringForKey(DataShared::kCurrentCountryCodeKey),
                  c.stored);
    }
}

}  // namespace
}  // namespace vellaro
