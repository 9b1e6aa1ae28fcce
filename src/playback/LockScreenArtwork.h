#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QIODevice;
class QPainter;

namespace vellaro {

// The now-playing artwork: the frequency in large digits over its unit on the background
// image "lockScreenBGImage", 1024 x 1024.
class LockScreenArtwork {
public:
    static constexpr int kSide = 1024;
    // Rows writePng() draws at a time: under the 96 from which Qt's raster painting splits a
    // fill across its thread pool.
    static constexpr int kBandRows = 64;

    // Where and how each text is drawn.
    struct Layout {
        QString frequencyText;
        QFont frequencyFont;
        QRectF frequencyRect;
        QString unitText;
        QFont unitFont;
        QRectF unitRect;
    };

    // radioType: 0 FM, 1 AM, 2 DAB+ (other values draw as FM does).
    static Layout layout(const QString& frequencyText, qint64 radioType);
    static QImage draw(const QString& frequencyText, qint64 radioType);
    // Writes draw()'s picture as PNG into `device` a band of rows at a time, reading the
    // background row by row too, so the whole picture is never held. False when anything
    // failed, the device's writes included. Safe on any thread.
    static bool writePng(const QString& frequencyText, qint64 radioType, QIODevice& device);

    // The background resource at its own size, decoded anew on every call; without the
    // resource, a plain dark square on which the white texts still read.
    static QImage background();

private:
    // The background resource's encoded bytes; empty without it.
    static QByteArray backgroundFile();
    static QFont fontOrSystem(const QString& name, int pixelSize);
    static void paintTexts(QPainter& painter, const Layout& layout);
};

}  // namespace vellaro
