#include "platform/ui/WrappedLabel.h"

#include <algorithm>

namespace vellaro {

namespace {

// Layouts ask for a few widths in turn (with and without a scroll bar, say).
constexpr size_t kRememberedWidths = 4;

}  // namespace

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Inputs WrappedLabel::inputs() const {
    return {text(),
            font(),
            contentsMargins(),
            margin(),
            indent(),
            static_cast<int>(alignment()),
            wordWrap(),
            static_cast<int>(textFormat()),
            static_cast<int>(layoutDirection()),
            sizePolicy(),
            maximumSize()};
}

void WrappedLabel::refresh() const {
    Inputs now = inputs();
    if (measuredFor_ == now) {
        return;
    }
    measuredFor_ = std::move(now);
    sizeHint_.reset();
    minimumSizeHint_.reset();
    heights_.clear();
}

int WrappedLabel::heightForWidth(int width) const {
    refresh();
    const auto known = std::find_if(heights_.begin(), heights_.end(),
                                    [width](const auto& entry) { return entry.first == width; });
    if (known != heights_.end()) {
        return known->second;
    }
    const int height = QLabel::heightForWidth(width);
    if (heights_.size() == kRememberedWidths) {
        heights_.erase(heights_.begin());
    }
    heights_.emplace_back(width, height);
    return height;
}

QSize WrappedLabel::sizeHint() const {
    refresh();
    if (!sizeHint_) {
        sizeHint_ = QLabel::sizeHint();
    }
    return *sizeHint_;
}

QSize WrappedLabel::minimumSizeHint() const {
    refresh();
    if (!minimumSizeHint_) {
        minimumSizeHint_ = QLabel::minimumSizeHint();
    }
    return *minimumSizeHint_;
}

}  // namespace vellaro
