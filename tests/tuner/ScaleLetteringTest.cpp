#include "tuner/BandTexts.h"
#include "tuner/DialTables.h"

#include <QFile>
#include <QPointF>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace vellaro {
namespace {

// Where the knob's pointer stands (degrees clockwise from straight up) with the needle image
// not turned.
constexpr double kPointerAtRest = -120;

struct Lettering {
    double size = 0;  // the image is square
    std::vector<std::pair<double, QPointF>> values;  // value and the centre of its text
};

Lettering readLettering(const QString& imageName) {
    Lettering lettering;
    QFile file(QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR) + QStringLiteral("/images/") +
               imageName + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << imageName.toStdString();
        return lettering;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            lettering.size = a.value("width").toDouble();
            EXPECT_EQ(a.value("height").toDouble(), lettering.size);
        } else if (xml.name() == QLatin1String("text") && a.value("class") == QLatin1String("value")) {
            const double fontSize = a.value("font-size").toDouble();
            const QPointF centre(a.value("x").toDouble(),
                                 a.value("y").toDouble() - 0.35 * fontSize);
            EXPECT_EQ(a.value("text-anchor"), QLatin1String("middle"));
            lettering.values.emplace_back(xml.readElementText().toDouble(), centre);
        }
    }
    return lettering;
}

// Each band's scale lettering is a ring around the knob: every value stands where the knob's
// pointer stands when the dial is tuned to it, by the same table and angle as the needle.
TEST(ScaleLettering, ValuesStandWhereTheNeedlePointsForThem) {
    DialTables tables;
    tables.build();
    for (const CurrentRadioType band :
         {CurrentRadioType::fm, CurrentRadioType::am, CurrentRadioType::dab}) {
        const QString image = BandTexts::scaleLetteringImage(band);
        SCOPED_TRACE(image.toStdString());
        const Lettering lettering = readLettering(image);
        ASSERT_GE(lettering.values.size(), 4u);
        const double centre = lettering.size / 2;
        double lastAngle = -1000;
        for (const auto& [value, at] : lettering.values) {
            SCOPED_TRACE(value);
            const std::optional<int> row = tables.rowForFrequency(band, value);
            ASSERT_TRUE(row && tables.isValidRow(band, *row));
            const double needle = kPointerAtRest + tables.needleAngle(band, *row) * 180 / M_PI;
            const double drawn =
                std::atan2(at.x() - centre, centre - at.y()) * 180 / M_PI;
            EXPECT_NEAR(drawn, needle, 0.5);
            EXPECT_GT(drawn, lastAngle);  // in order round the ring
            lastAngle = drawn;
            // On one ring, outside the knob (two thirds of the image) and inside the image.
            const double radius = std::hypot(at.x() - centre, at.y() - centre);
            EXPECT_GT(radius, lettering.size / 3);
            EXPECT_LT(radius, lettering.size / 2 - 6);
        }
    }
}

}  // namespace
}  // namespace vellaro
