#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

class QLabel;
class QTextEdit;

namespace vellaro {

// Text made of pieces, each in its own font and colour; shown by a label as rich text.
class AttributedString {
public:
    struct Piece {
        QString text;
        QFont font;
        QColor color;
    };

    // Appends the text in the named font at the size (the system font at 17 points when the
    // name gives no font) and the colour; returns this text.
    AttributedString& appendStyledText(const QString& text, const QColor& color,
                                       const QString& fontName, double size);
    // Appends the text in black in the named font at 18 points (the system font at 16 points
    // when the name gives no font); returns this text.
    AttributedString& appendTextInFont(const QString& text, const QString& fontName);
    // appendTextInFont with "Dosis-Medium".
    AttributedString& appendRegularText(const QString& text);
    // appendTextInFont with "Dosis-SemiBold".
    AttributedString& appendBoldText(const QString& text);

    const QVector<Piece>& pieces() const { return pieces_; }
    QString string() const;
    // The pieces as HTML, every piece's text escaped.
    QString html() const;
    // Shows the text on the label as rich text.
    void applyTo(QLabel* label) const;
    // Replaces the text view's contents with the pieces, each in its own character format.
    void applyTo(QTextEdit* textView) const;

private:
    AttributedString& append(const QString& text, const QColor& color, const QString& fontName,
                             double size, double fallbackSize);

    QVector<Piece> pieces_;
};

}  // namespace vellaro
