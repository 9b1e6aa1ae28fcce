#include "components/morphing/MorphingText.h"

#include "components/morphing/ZKMorphingLabel.h"

namespace vellaro {

MorphingText::MorphingText(QString text, ZKMorphingEffect morphingEffect, QFont font,
                           QColor textColor, Qt::Alignment textAlignment)
    : text(std::move(text)),
      morphingEffect(morphingEffect),
      font(std::move(font)),
      textColor(std::move(textColor)),
      textAlignment(textAlignment) {}

ZKMorphingLabel* MorphingText::makeView(QWidget* parent, FrameTimerSource* frameTimers) const {
    auto* label = new ZKMorphingLabel(parent, frameTimers);
    label->setGeometry(0, 0, 200, 50);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(Qt::white);
    return label;
}

void MorphingText::updateView(ZKMorphingLabel& label) const {
    label.setText(text);
    label.setFont(font);
    label.setMorphingEnabled(moprhingEnabled);
    label.setMorphingEffect(morphingEffect);
    label.setTextColor(textColor);
    label.setTextAlignment(textAlignment);
}

}  // namespace vellaro
