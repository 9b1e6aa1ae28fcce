#pragma once

#include <QWidget>

#include <functional>

namespace vellaro {

// A plain view with a layout pass: layoutSubviews() runs when the view changes size and, once,
// after any number of setNeedsLayout() calls, on the next turn of the event loop or at
// layoutIfNeeded(), whichever comes first.
class LayoutView : public QWidget {
    Q_OBJECT
public:
    explicit LayoutView(QWidget* parent = nullptr);

    // Called by the default layoutSubviews().
    void setLayoutHandler(std::function<void()> handler) { handler_ = std::move(handler); }

    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }

    // Marks the view (when it is a LayoutView) and lays it out at once.
    static void layoutNow(QWidget* view);

protected:
    virtual void layoutSubviews();
    void resizeEvent(QResizeEvent* event) override;

private:
    void runLayout();

    std::function<void()> handler_;
    bool needsLayout_ = false;
};

}  // namespace vellaro
