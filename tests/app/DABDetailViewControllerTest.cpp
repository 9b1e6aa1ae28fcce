#include "tuner/ScreenRig.h"

#include "app/DABDetailViewController.h"
#include "app/TunerMainScreenLink.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "support/ScopedStore.h"
#include "support/WithoutFontFamily.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::Kind;
using test::ScreenRig;

const QString kFmAm = QStringLiteral("\u2022 FM/AM: ");

bool isRegular(const AttributedString::Piece& piece) {
    return piece.font.family() == "Dosis" && piece.font.weight() == QFont::Medium &&
           piece.font.pixelSize() == 18 && piece.color == QColor(Qt::black);
}

bool isBold(const AttributedString::Piece& piece) {
    return piece.font.family() == "Dosis" && piece.font.weight() == QFont::DemiBold &&
           piece.font.pixelSize() == 18 && piece.color == QColor(Qt::black);
}

// The page's pieces as its text view shows them: the text of each run of one format.
struct ShownRun {
    QString text;
    QTextCharFormat format;
};

std::vector<ShownRun> shownRuns(QTextEdit* view) {
    std::vector<ShownRun> runs;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            runs.push_back({it.fragment().text(), it.fragment().charFormat()});
        }
    }
    return runs;
}

TEST(DABDetailPage, TextAlternatesRegularAndBoldPieces) {
    const AttributedString text = DABDetailViewController::pageText();
    const QVector<AttributedString::Piece>& pieces = text.pieces();
    ASSERT_EQ(pieces.size(), 13);
    // Odd pieces (1, 3, ... 13) regular, even ones bold.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(i % 2 == 0 ? isRegular(pieces[i]) : isBold(pieces[i]));
    }
    EXPECT_TRUE(pieces[0].text.startsWith("DAB+ radio (Digital Audio Broadcasting Plus)"));
    EXPECT_EQ(pieces[0].text.size(), 786);
    EXPECT_TRUE(pieces[0].text.endsWith("by region.\n" + QString(35, '-') + "\n"));
    int fmAm = 0;
    for (const AttributedString::Piece& piece : pieces) {
        if (piece.text == kFmAm) {
            ++fmAm;
            EXPECT_TRUE(isBold(piece));
        }
    }
    EXPECT_EQ(fmAm, 3);
    EXPECT_EQ(text.string().count(kFmAm), 3);
    EXPECT_EQ(pieces[1].text,
              "Comparision between DAB and AM/FM radio\n1. Audio Quality:\n\u2022 DAB+: ");
    EXPECT_EQ(pieces[12].text,
              "Susceptible to interference depending on signal conditions and "
              "external sources.");

    // The page shows it in its text view, piece by piece.
    DABDetailViewController page;
    page.loadViewIfNeeded();
    ASSERT_TRUE(page.textview);
    EXPECT_EQ(page.textview->toPlainText(), text.string());
    EXPECT_TRUE(page.textview->isReadOnly());
    const std::vector<ShownRun> runs = shownRuns(page.textview);
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.front().text.startsWith("DAB+ radio (Digital Audio Broadcasting Plus)"));
    EXPECT_EQ(runs.front().format.font().weight(), QFont::Medium);
    int shownFmAm = 0;
    for (const ShownRun& run : runs) {
        if (run.text == kFmAm) {
            ++shownFmAm;
            EXPECT_EQ(run.format.font().weight(), QFont::DemiBold);
            EXPECT_EQ(run.format.font().pixelSize(), 18);
            EXPECT_EQ(run.format.foreground().color(), QColor(Qt::black));
        }
    }
    EXPECT_EQ(shownFmAm, 3);
}

TEST(DABDetailPage, WithoutDosisEveryPieceIsTheSystemFontAt16InBlack) {
    if (!test::inRunWithoutFontFamily(QStringLiteral("Dosis"))) {
        return;
    }
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const AttributedString text = DABDetailViewController::pageText();
    ASSERT_EQ(text.pieces().size(), 13);
    for (const AttributedString::Piece& piece : text.pieces()) {
        EXPECT_EQ(piece.font.family(), system.family());
        EXPECT_EQ(piece.font.pixelSize(), 16);
        EXPECT_EQ(piece.color, QColor(Qt::black));
    }
    DABDetailViewController page;
    page.loadViewIfNeeded();
    for (const ShownRun& run : shownRuns(page.textview)) {
        EXPECT_EQ(run.format.font().pixelSize(), 16);
        EXPECT_EQ(run.format.foreground().color(), QColor(Qt::black));
    }
}

// The DAB+ mark of a tuned DAB+ station on the main screen: a tap presents the page over the
// screen, OK takes it away again, animated.
class DABDetailOpener : public ::testing::TestWithParam<Kind> {};

INSTANTIATE_TEST_SUITE_P(BothScreens, DABDetailOpener, ::testing::Values(Kind::phone, Kind::tablet),
                         [](const auto& info) {
                             return info.param == Kind::phone ? "Phone" : "Tablet";
                         });

// Waits until the page has slid up to the top of the window: its 0.3 s slide has run out on
// the animation clock and the page stands at the top.
bool slidIn(DABDetailViewController* page) {
    QElapsedTimer since;
    since.start();
    return QTest::qWaitFor([&] { return since.elapsed() >= 350 && page->view()->y() == 0; },
                           5000);
}

QPoint centreInWindow(QWidget* widget, QWidget* window) {
    return widget->mapTo(window, widget->rect().center());
}

TEST_P(DABDetailOpener, TappingTheDabMarkPresentsThePageAndOkDismissesIt) {
    MainScreens::installScreenFactories();
    test::ScopedStore store;
    ScreenRig rig(GetParam());
    rig.write({test::fm("F", 99.1)}, {test::stationRecord("D227", "227.360 MHz (12C)", 227.36,
                                                          test::kNowhere + "D227", "D227")});
    rig.start("D227", 2);
    RadioMainViewControllerBase& screen = *rig.screen;
    ASSERT_EQ(rig.playingName(), "D227");
    screen.playerManagerDidChangeState(PlayerManagerState::loadingFinished);
    ASSERT_TRUE(screen.infoDABImage->isVisible());

    // Nothing lies over the mark where a finger touches it.
    const QPoint centre = centreInWindow(screen.infoDABImage, &rig.window);
    EXPECT_EQ(rig.window.childAt(centre), screen.infoDABImage.data());
    QTest::mouseClick(screen.infoDABImage, Qt::LeftButton);
    auto* page = qobject_cast<DABDetailViewController*>(screen.presentedViewController());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(slidIn(page));
    EXPECT_TRUE(page->view()->isVisible());
    EXPECT_EQ(page->view()->size(), rig.window.size());
    EXPECT_TRUE(page->textview->toPlainText().startsWith("DAB+ radio"));

    auto* ok = page->view()->findChild<Button*>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->title(), "OK");
    EXPECT_EQ(rig.window.childAt(centreInWindow(ok, &rig.window)), ok);
    QPointer<DABDetailViewController> shown(page);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Animated: the page slides away before it goes.
    EXPECT_EQ(screen.presentedViewController(), nullptr);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown->view()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 3000));
    EXPECT_EQ(Application::topMostViewController(&screen), &screen);

    // A tap beside the mark, and a press that slides off it before letting go, open nothing.
    QTest::mousePress(screen.infoDABImage, Qt::LeftButton);
    QTest::mouseRelease(screen.infoDABImage, Qt::LeftButton, {},
                        QPoint(screen.infoDABImage->width() + 5, 0));
    EXPECT_EQ(screen.presentedViewController(), nullptr);
    // The mark opens the page again.
    QTest::mouseClick(screen.infoDABImage, Qt::LeftButton);
    EXPECT_NE(qobject_cast<DABDetailViewController*>(screen.presentedViewController()), nullptr);
    screen.dismiss(false);
}

// The page at phone and tablet sizes (screenshots/ in the test's folder): the text stays in
// the window, scrolls to its last line, and OK lies clear of it.
TEST(DABDetailPage, FitsAndScrollsAtPhoneAndTabletSizes) {
    MainScreens::installScreenFactories();
    struct Size {
        Kind kind;
        QSize size;
        const char* name;
    } sizes[] = {{Kind::phone, {320, 568}, "phone-320x568"},
                 {Kind::phone, {390, 844}, "phone-390x844"},
                 {Kind::tablet, {1024, 740}, "tablet-1024x740"},
                 {Kind::tablet, {768, 1024}, "tablet-768x1024"}};
    QDir().mkpath(QStringLiteral("screenshots"));
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        test::ScopedStore store;
        ScreenRig rig(size.kind, size.size);
        rig.write({test::fm("F", 99.1)});
        rig.start();
        rig.screen->dabInfoTapped();
        auto* page = qobject_cast<DABDetailViewController*>(rig.screen->presentedViewController());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(slidIn(page));
        QTextEdit* text = page->textview;
        auto* ok = page->view()->findChild<Button*>(QStringLiteral("okButton"));
        const QRect window(QPoint(0, 0), size.size);
        const QRect textRect(text->mapTo(&rig.window, QPoint(0, 0)), text->size());
        const QRect okRect(ok->mapTo(&rig.window, QPoint(0, 0)), ok->size());
        EXPECT_TRUE(window.contains(textRect));
        EXPECT_TRUE(window.contains(okRect));
        EXPECT_FALSE(textRect.intersects(okRect));
        EXPECT_GE(text->width(), std::min(size.size.width() - 40, 680));
        EXPECT_GE(text->height(), size.size.height() / 2);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
        QTest::qWait(50);
        EXPECT_TRUE(rig.window.grab().toImage().save(
            QStringLiteral("screenshots/dab-page-%1.png").arg(size.name)));
        // Scrolled to the end, the last line is in view.
        QScrollBar* bar = text->verticalScrollBar();
        if (size.kind == Kind::phone) {
            EXPECT_GT(bar->maximum(), 0);  // more text than room: it scrolls
        }
        bar->setValue(bar->maximum());
        const QRect last = text->cursorRect(QTextCursor(text->document()->lastBlock()));
        EXPECT_TRUE(text->viewport()->rect().contains(last));
        EXPECT_TRUE(rig.window.grab().toImage().save(
            QStringLiteral("screenshots/dab-page-%1-end.png").arg(size.name)));
        rig.screen->dismiss(false);
    }
}

}  // namespace
}  // namespace vellaro
