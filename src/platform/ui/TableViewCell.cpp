#include "platform/ui/TableViewCell.h"

#include <QPainter>

namespace vellaro {

TableViewCell::TableViewCell(QWidget* parent) : QWidget(parent), contentView_(new QWidget(this)) {
    contentView_->setObjectName(QStringLiteral("contentView"));
    contentView_->setAutoFillBackground(false);
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
}

void TableViewCell::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void TableViewCell::setContentBackgroundColor(const QColor& color) {
    contentBackground_ = color;
    if (color.isValid()) {
        QPalette palette = contentView_->palette();
        palette.setColor(QPalette::Window, color);
        contentView_->setPalette(palette);
    }
    contentView_->setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

void TableViewCell::paintEvent(QPaintEvent*) {
    if (background_.isValid() && background_.alpha() > 0) {
        QPainter painter(this);
        painter.fillRect(rect(), background_);
    }
}

void TableViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    contentView_->setGeometry(rect());
}

}  // namespace vellaro
