#include "platform/text/AttributedString.h"

#include "platform/fonts/Fonts.h"

#include <QFontDatabase>
#include <QLabel>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

namespace vellaro {

namespace {
constexpr double kStyledFallbackSize = 17;
constexpr double kPageTextSize = 18;
constexpr double kPageFallbackSize = 16;
}  // namespace

AttributedString& AttributedString::append(const QString& text, const QColor& color,
                                           const QString& fontName, double size,
                                           double fallbackSize) {
    // A name whose family is not installed gives no font.
    const QString family = Fonts::familyFor(fontName);
    QFont font;
    if (family.isEmpty() || !QFontDatabase::hasFamily(family)) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        size = fallbackSize;
    } else {
        font = Fonts::named(fontName, 0);
    }
    font.setPixelSize(static_cast<int>(std::lround(size)));
    pieces_.push_back({text, font, color});
    return *this;
}

AttributedString& AttributedString::appendStyledText(const QString& text, const QColor& color,
                                                     const QString& fontName, double size) {
    return append(text, color, fontName, size, kStyledFallbackSize);
}

AttributedString& AttributedString::appendTextInFont(const QString& text, const QString& fontName) {
    return append(text, Qt::black, fontName, kPageTextSize, kPageFallbackSize);
}

AttributedString& AttributedString::appendRegularText(const QString& text) {
    return appendTextInFont(text, QStringLiteral("Dosis-Medium"));
}

AttributedString& AttributedString::appendBoldText(const QString& text) {
    return appendTextInFont(text, QStringLiteral("Dosis-SemiBold"));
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

void AttributedString::applyTo(QTextEdit* textView) const {
    if (textView == nullptr) {
        return;
    }
    textView->clear();
    QTextCursor cursor(textView->document());
    for (const Piece& piece : pieces_) {
        QTextCharFormat format;
        format.setFont(piece.font, QTextCharFormat::FontPropertiesAll);
        format.setForeground(piece.color);
        // Line breaks become paragraph breaks of the document.
        cursor.insertText(piece.text, format);
    }
    textView->moveCursor(QTextCursor::Start);
}

}  // namespace vellaro
