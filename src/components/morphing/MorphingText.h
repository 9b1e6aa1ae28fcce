#pragma once

#include "components/morphing/ZKMorphingEffect.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace vellaro {

class FrameTimerSource;
class ZKMorphingLabel;

// A value describing a morphing label's wanted state: it makes the label once and brings a
// label up to date with itself whenever the value changes.
struct MorphingText {
    MorphingText(QString text, ZKMorphingEffect morphingEffect, QFont font, QColor textColor,
                 Qt::Alignment textAlignment);

    QString text;
    ZKMorphingEffect morphingEffect;
    bool moprhingEnabled = true;
    QFont font;
    QColor textColor;
    Qt::Alignment textAlignment;

    // A new label of 200 x 50 at the origin, centred, white text; owned by the parent if given.
    ZKMorphingLabel* makeView(QWidget* parent = nullptr,
                              FrameTimerSource* frameTimers = nullptr) const;
    // Text first, so a change of text and effect together starts with the old effect's start.
    void updateView(ZKMorphingLabel& label) const;
};

}  // namespace vellaro
