#include "platform/ui/TableViewHeaderFooterView.h"

namespace vellaro {

TableViewHeaderFooterView::TableViewHeaderFooterView(QWidget* parent) : QWidget(parent) {}

void TableViewHeaderFooterView::setBackgroundView(QWidget* view) {
    if (background_ && background_ != view) {
        delete background_.data();
    }
    background_ = view;
    if (view != nullptr) {
        view->setParent(this);
        view->setGeometry(rect());
        view->lower();
        view->show();
    }
}

void TableViewHeaderFooterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (background_) {
        background_->setGeometry(rect());
    }
}

}  // namespace vellaro
