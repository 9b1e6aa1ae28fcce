#include "support/ImageMeasures.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

namespace vellaro::test {

namespace {

// Calls visit with the difference of each colour channel of each pixel of two images.
template <typename Visit>
void forEachChannelDifference(const QImage& a, const QImage& b, Visit visit) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            visit(std::abs(p.red() - q.red()));
            visit(std::abs(p.green() - q.green()));
            visit(std::abs(p.blue() - q.blue()));
        }
    }
}

}  // namespace

double brightness(const QImage& image, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += qGray(image.pixel(x, y));
        }
    }
    return sum / (area.width() * area.height());
}

double amberShare(const QImage& image, const QRect& area) {
    int amber = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            amber += (c.red() > 200 && c.green() > 130 && c.green() < 210 && c.blue() < 120);
        }
    }
    return double(amber) / (area.width() * area.height());
}

int worstChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    forEachChannelDifference(a, b, [&](int difference) { worst = std::max(worst, difference); });
    return worst;
}

double meanChannelDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    forEachChannelDifference(a, b, [&](int difference) { sum += difference; });
    return sum / (3.0 * a.width() * a.height());
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            differing += p[column] != q[column] ? 1 : 0;
        }
    }
    return differing;
}

}  // namespace vellaro::test
