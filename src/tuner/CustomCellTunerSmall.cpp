#include "tuner/CustomCellTunerSmall.h"

#include "ui_CustomCellTunerSmall.h"

#include <QPainter>

#include <cmath>

namespace vellaro {

namespace {

const QColor kMarkColour(39, 39, 37, 200);
constexpr int kMarkWidth = 2;
constexpr double kMarkRadius = 1;

}  // namespace

CustomCellTunerSmall::CustomCellTunerSmall(QWidget* parent)
    : CollectionViewCell(parent), ui_(new Ui::CustomCellTunerSmall) {
    ui_->setupUi(this);
}

CustomCellTunerSmall::~CustomCellTunerSmall() {
    delete ui_;
}

QRect CustomCellTunerSmall::markRect() const {
    const int markHeight = static_cast<int>(std::lround(height() * 0.42));
    return {(width() - kMarkWidth) / 2, (height() - markHeight) / 2 + 4, kMarkWidth, markHeight};
}

void CustomCellTunerSmall::paintEvent(QPaintEvent* event) {
    CollectionViewCell::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMarkColour);
    painter.drawRoundedRect(QRectF(markRect()), kMarkRadius, kMarkRadius);
}

}  // namespace vellaro
