#include "platform/text/AttributedString.h"

#include "platform/fonts/Fonts.h"

#include <QFontDatabase>
#include <QLabel>

#include <cmath>

namespace vellaro {

namespace {
constexpr double kSystemFontSize = 17;
}  // namespace

AttributedString& AttributedString::appendStyledText(const QString& text, const QColor& color,
                                                     const QString& fontName, double size) {
    QFont font;
    if (Fonts::familyFor(fontName).isEmpty()) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        size = kSystemFontSize;
    } else {
        font = Fonts::named(fontName, 0);
    }
    font.setPixelSize(static_cast<int>(std::lround(size)));
    pieces_.push_back({text, font, color});
    return *this;
}

QString AttributedString::string() const {
    QString all;
    for (const Piece& piece : pieces_) {
        all += piece.text;
    }
    return all;
}

QString AttributedString::html() const {
    QString out;
    for (const Piece& piece : pieces_) {
        QString weight;
        if (piece.font.weight() != QFont::Normal) {
            weight = QStringLiteral(" font-weight:%1;").arg(static_cast<int>(piece.font.weight()));
        }
        out += QStringLiteral(
                   "<span style=\"white-space:pre-wrap; font-family:'%1'; font-size:%2px;%3 "
                   "color:%4;\">%5</span>")
                   .arg(piece.font.family().toHtmlEscaped())
                   .arg(piece.font.pixelSize())
                   .arg(weight, piece.color.name(), piece.text.toHtmlEscaped());
    }
    return out;
}

void AttributedString::applyTo(QLabel* label) const {
    if (label == nullptr) {
        return;
    }
    label->setTextFormat(Qt::RichText);
    label->setText(html());
}

}  // namespace vellaro
