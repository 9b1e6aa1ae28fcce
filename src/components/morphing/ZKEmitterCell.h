#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <numbers>

namespace vellaro {

// What one kind of particle looks like and how it moves. Ranges spread a value both ways;
// speeds change a value per second. Directions are radians clockwise from straight up: 0 up,
// pi/2 right, pi down, -pi/2 left.
struct ZKEmitterCell {
    QString name = QStringLiteral("sparkle");
    QImage contents;           // null: invisible particles
    QColor color = Qt::white;  // multiplies the image; its alpha is the starting alpha
    float birthRate = 150;     // particles a second
    float lifetime = 0.16f;
    float lifetimeRange = 0.1f;
    double velocity = 50;
    double velocityRange = -80;
    double xAcceleration = 0;
    double yAcceleration = 100;
    double emissionLongitude = std::numbers::pi;
    double emissionRange = std::numbers::pi;  // the whole angle of the cone of directions
    double scale = 0.1;
    double scaleRange = 0.1;
    double scaleSpeed = -0.06;
    double alphaSpeed = 0;
    double spin = 0;
    double spinRange = 0;
};

}  // namespace vellaro
