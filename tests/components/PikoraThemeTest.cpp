#include "components/pickers/PikoraTheme.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(PikoraTheme, DefaultRecordAndTheTwoVariants) {
    const PikoraThemeAttribute defaults;
    EXPECT_EQ(defaults.contentViewBackgroundColor, QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_EQ(defaults.stripColor, QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_EQ(defaults.titleTextColor, QColor(Qt::white));
    EXPECT_EQ(defaults.wheelTextColor, QColor(Qt::red));
    EXPECT_EQ(defaults.buttonTextColor, QColor(255, 45, 85));
    EXPECT_FALSE(defaults.is24);
    struct FontRow {
        const char* name;
        std::optional<QFont> font;
        int pixels;
    };
    for (const FontRow& row : {FontRow{"title", defaults.titleFont, 20},
                               FontRow{"wheel", defaults.wheelFont, 5},
                               FontRow{"button", defaults.buttonFont, 5}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.font);
        EXPECT_EQ(row.font->family(), QStringLiteral("Dosis"));
        EXPECT_EQ(row.font->weight(), QFont::Bold);
        EXPECT_EQ(row.font->pixelSize(), row.pixels);
    }

    struct VariantRow {
        const char* name;
        PikoraTheme theme;
        QColor text;
    };
    for (const VariantRow& row :
         {VariantRow{"light", PikoraTheme::light(), QColor::fromRgbF(0, 0, 0, 1)},
          VariantRow{"dark", PikoraTheme::dark(), QColor::fromRgbF(1, 1, 1, 1)}}) {
        SCOPED_TRACE(row.name);
        const PikoraThemeAttribute a = row.theme.attribute();
        EXPECT_EQ(a.wheelTextColor, row.text);
        EXPECT_EQ(a.buttonTextColor, row.text);
        // Everything else is the default record's.
        EXPECT_EQ(a.contentViewBackgroundColor, defaults.contentViewBackgroundColor);
        EXPECT_EQ(a.stripColor, defaults.stripColor);
        EXPECT_EQ(a.titleTextColor, defaults.titleTextColor);
        EXPECT_EQ(a.titleFont, defaults.titleFont);
        EXPECT_EQ(a.wheelFont, defaults.wheelFont);
        EXPECT_EQ(a.buttonFont, defaults.buttonFont);
        EXPECT_FALSE(a.is24);
    }
}

TEST(PikoraTheme, CustomGivesItsRecordUnchanged) {
    PikoraThemeAttribute attribute;
    attribute.is24 = true;
    attribute.wheelTextColor = QColor(10, 20, 30);
    attribute.wheelFont.reset();
    const PikoraThemeAttribute back = PikoraTheme::custom(attribute).attribute();
    EXPECT_TRUE(back.is24);
    EXPECT_EQ(back.wheelTextColor, QColor(10, 20, 30));
    EXPECT_FALSE(back.wheelFont);
    EXPECT_EQ(PikoraTheme::custom(attribute).kind(), PikoraTheme::Kind::custom);
}

TEST(PikoraTheme, FontThatCannotBeMadeIsNone) {
    EXPECT_FALSE(PikoraThemeAttribute::fontNamed(QStringLiteral("No Such Face-Bold"), 20));
}

}  // namespace
}  // namespace vellaro
