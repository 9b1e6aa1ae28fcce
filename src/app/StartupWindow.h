#pragma once

#include <QWidget>

class QLabel;

namespace vellaro {

// The first window: the current country and the dial's frequency display.
class StartupWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartupWindow(QWidget* parent = nullptr);

private:
    QLabel* countryLabel_;
    QLabel* frequencyLabel_;
    QLabel* unitLabel_;
};

}  // namespace vellaro
