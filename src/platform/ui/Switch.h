#pragma once

#include <QAbstractButton>

namespace vellaro {

// An on/off switch: a rounded track with a knob that slides to the side of its state.
// Emits valueChanged when the user flips it (not when the program sets it).
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    QSize sizeHint() const override { return QSize(51, 31); }

signals:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vellaro
