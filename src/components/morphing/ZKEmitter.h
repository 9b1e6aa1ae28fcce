#pragma once

#include "components/morphing/ZKEmitterCell.h"
#include "components/morphing/ZKEmitterLayer.h"

#include <QImage>
#include <QString>

#include <memory>

namespace vellaro {

// One emitter of a label's particle effects: a layer with one cell that emits for a limited
// time once started. Copies share the layer and the cell.
struct ZKEmitter {
    // A silent emitter whose cell is named and shows the particle image of that name.
    ZKEmitter(const QString& name, const QString& particleName, float duration);

    std::shared_ptr<ZKEmitterLayer> layer;
    std::shared_ptr<ZKEmitterCell> cell;
    float duration = 0;  // seconds of emission after the start

    // Installs the cell and silences the layer after the duration; an emitter that has been
    // started once stays as it is.
    void startEmitting();
    void stopEmitting();

    // The particle image of that name among the resources (loaded once); null when missing.
    static QImage particleImage(const QString& name);
};

}  // namespace vellaro
