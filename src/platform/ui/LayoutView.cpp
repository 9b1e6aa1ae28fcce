#include "platform/ui/LayoutView.h"

#include <QMetaObject>

namespace vellaro {

LayoutView::LayoutView(QWidget* parent) : QWidget(parent) {}

void LayoutView::setNeedsLayout() {
    if (needsLayout_) {
        return;
    }
    needsLayout_ = true;
    QMetaObject::invokeMethod(this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
}

void LayoutView::layoutIfNeeded() {
    if (needsLayout_) {
        runLayout();
    }
}

void LayoutView::layoutNow(QWidget* view) {
    if (auto* layoutView = qobject_cast<LayoutView*>(view)) {
        layoutView->setNeedsLayout();
        layoutView->layoutIfNeeded();
    }
}

void LayoutView::layoutSubviews() {
    if (handler_) {
        handler_();
    }
}

void LayoutView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    runLayout();
}

void LayoutView::runLayout() {
    needsLayout_ = false;
    layoutSubviews();
}

}  // namespace vellaro
