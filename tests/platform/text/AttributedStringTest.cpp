#include "platform/text/AttributedString.h"

#include "support/WithoutFontFamily.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <functional>

namespace vellaro {
namespace {

struct Appending {
    const char* name;
    std::function<AttributedString&(AttributedString&, const QString&)> append;
    QString family;  // empty: the system font
    QFont::Weight weight;
    int pixels;
    QColor color;
};

// Every helper, as it appends with the Dosis fonts installed; the styled one in red at 14.
std::vector<Appending> helpers(bool withDosis) {
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const QString dosis = withDosis ? QStringLiteral("Dosis") : system;
    const QColor red(255, 38, 0);
    return {
        {"regular",
         [](AttributedString& s, const QString& t) -> AttributedString& {
             return s.appendRegularText(t);
         },
         dosis, withDosis ? QFont::Medium : QFont::Normal, withDosis ? 18 : 16, Qt::black},
        {"bold",
         [](AttributedString& s, const QString& t) -> AttributedString& {
             return s.appendBoldText(t);
         },
         dosis, withDosis ? QFont::DemiBold : QFont::Normal, withDosis ? 18 : 16, Qt::black},
        {"in font",
         [](AttributedString& s, const QString& t) -> AttributedString& {
             return s.appendTextInFont(t, QStringLiteral("Dosis-Bold"));
         },
         dosis, withDosis ? QFont::Bold : QFont::Normal, withDosis ? 18 : 16, Qt::black},
        {"in a font that is not there",
         [](AttributedString& s, const QString& t) -> AttributedString& {
             return s.appendTextInFont(t, QStringLiteral("Nowhere-Medium"));
         },
         system, QFont::Normal, 16, Qt::black},
        {"styled",
         [red](AttributedString& s, const QString& t) -> AttributedString& {
             return s.appendStyledText(t, red, QStringLiteral("Dosis-SemiBold"), 14);
         },
         dosis, withDosis ? QFont::DemiBold : QFont::Normal, withDosis ? 14 : 17, red},
        {"styled without a name",
         [red](AttributedString& s, const QString& t) -> AttributedString& {
             return s.appendStyledText(t, red, QString(), 14);
         },
         system, QFont::Normal, 17, red},
    };
}

// Each helper returns the text it was called on, with the new piece at its end in the font,
// size and colour of the row.
void checkHelpers(bool withDosis) {
    for (const Appending& row : helpers(withDosis)) {
        SCOPED_TRACE(row.name);
        AttributedString text;
        text.appendStyledText(QStringLiteral("first "), Qt::white, QStringLiteral("Dosis-Bold"), 9);
        AttributedString& returned = row.append(text, QStringLiteral("piece\nnext line"));
        EXPECT_EQ(&returned, &text);
        ASSERT_EQ(text.pieces().size(), 2);
        EXPECT_EQ(text.string(), "first piece\nnext line");
        const AttributedString::Piece& piece = text.pieces().back();
        EXPECT_EQ(piece.text, "piece\nnext line");
        EXPECT_EQ(piece.font.family(), row.family);
        EXPECT_EQ(piece.font.weight(), row.weight);
        EXPECT_EQ(piece.font.pixelSize(), row.pixels);
        EXPECT_EQ(piece.color, row.color);
        // Chained calls append in order.
        row.append(row.append(text, QStringLiteral("a")), QStringLiteral("b"));
        EXPECT_EQ(text.pieces().size(), 4);
        EXPECT_TRUE(text.string().endsWith(QStringLiteral("next lineab")));
    }
}

TEST(AttributedString, HelpersAppendToTheReceiverInTheirFontSizeAndColour) {
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Dosis")));
    checkHelpers(true);
}

TEST(AttributedString, WithoutDosisHelpersFallBackToTheSystemFont) {
    if (!test::inRunWithoutFontFamily(QStringLiteral("Dosis"))) {
        return;
    }
    checkHelpers(false);
}

// A text view shows each piece in its own format; line breaks become paragraphs.
TEST(AttributedString, TextViewShowsEachPieceInItsFormat) {
    AttributedString text;
    text.appendRegularText(QStringLiteral("one\ntwo "))
        .appendBoldText(QStringLiteral("<b>bold</b> & "))
        .appendStyledText(QStringLiteral("red"), Qt::red, QStringLiteral("Dosis-Medium"), 12);
    QTextEdit view;
    view.setPlainText(QStringLiteral("old contents"));
    text.applyTo(&view);
    EXPECT_EQ(view.toPlainText(), "one\ntwo <b>bold</b> & red");
    EXPECT_EQ(view.document()->blockCount(), 2);

    struct Shown {
        QString text;
        QFont::Weight weight;
        int pixels;
        QColor color;
    };
    std::vector<Shown> shown;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            shown.push_back({fragment.text(), format.font().weight(), format.font().pixelSize(),
                             format.foreground().color()});
        }
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "one");
    EXPECT_EQ(shown[1].text, "two ");
    EXPECT_EQ(shown[2].text, "<b>bold</b> & ");
    EXPECT_EQ(shown[3].text, "red");
    for (int i : {0, 1}) {
        EXPECT_EQ(shown[i].weight, QFont::Medium);
        EXPECT_EQ(shown[i].pixels, 18);
        EXPECT_EQ(shown[i].color, QColor(Qt::black));
    }
    EXPECT_EQ(shown[2].weight, QFont::DemiBold);
    EXPECT_EQ(shown[3].pixels, 12);
    EXPECT_EQ(shown[3].color, QColor(Qt::red));
    // Shown again, the text replaces what the view held.
    text.applyTo(&view);
    EXPECT_EQ(view.toPlainText(), "one\ntwo <b>bold</b> & red");
}

}  // namespace
}  // namespace vellaro
