#pragma once

#include <functional>

namespace vellaro {

// A length of a layout that the program may change (an inset, a width); applying the
// constant is left to the owner of the layout.
class LayoutConstraint {
public:
    explicit LayoutConstraint(std::function<void(double)> apply, double constant = 0)
        : apply_(std::move(apply)), constant_(constant) {}

    double constant() const { return constant_; }
    void setConstant(double constant) {
        constant_ = constant;
        if (apply_) {
            apply_(constant);
        }
    }

private:
    std::function<void(double)> apply_;
    double constant_;
};

}  // namespace vellaro
