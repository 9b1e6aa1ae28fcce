/*
 * Exercises the UI layer's window, modal presentation, alert, toast, image and marquee classes
 * through their public calls, on a real window sized like a phone or a tablet. RecordingScreen
 * logs each lifecycle callback in order and counts destructions in one static counter, so tests
 * can check when screens appear, disappear and are released. AlertFixture gives the alert tests a
 * key window with a recording root screen. Several tests change global state: the animation
 * switch, the device idiom and the main screen's bounds. Each puts it back so that later tests
 * start from phone idiom, animations on and the original bounds.
 */
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/MarqueeLabel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Eventually.h"
#include "support/ImageMeasures.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <algorithm>
#include <cstdlib>

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace vellaro {
namespace {

// View controller that appends the name of each lifecycle callback to log, so a test can compare
// the exact order of load, appear and disappear events.
class RecordingScreen : public ViewController {
public:
    explicit RecordingScreen(QString name, QObject* parent = nullptr)
        : ViewController(parent), name_(std::move(name)) {}
    // Bumps the counter shared by every instance, including those created and freed by earlier
    // tests.
    ~RecordingScreen() override { ++destroyed; }

    QStringList log;
    // Never reset, so tests take a snapshot first and compare the difference, not an absolute
    // count.
    static inline int destroyed = 0;

protected:
    void viewDidLoad() override { log << QStringLiteral("load"); }
    void viewWillAppear(bool) override {
        log << QStringLiteral("willAppear");
        // Records the global animation switch at the moment this screen is about to appear, so a
        // test can see whether a root swap ran with animations off.
        animationsOnAtWillAppear = ViewAnimation::areAnimationsEnabled();
    }
    void viewDidAppear(bool) override { log << QStringLiteral("didAppear"); }
    void viewWillDisappear(bool) override { log << QStringLiteral("willDisappear"); }
    void viewDidDisappear(bool) override { log << QStringLiteral("didDisappear"); }

public:
    // Starts true, so a false value can only come from a willAppear that ran while animations were
    // off.
    bool animationsOnAtWillAppear = true;

private:
    QString name_;
};

// Runs once with animations on and once off, to show that the swap restores whichever value was
// set beforehand rather than forcing it back to true.
TEST(Window, ReplaceRootSwapsScreensWithAnimationsOffAndRestoresTheSetting) {
    for (bool enabledBefore : {true, false}) {
        ViewAnimation::setAnimationsEnabled(enabledBefore);
        Window window;
        window.resize(390, 844);
        RecordingScreen first(QStringLiteral("first"));
        RecordingScreen second(QStringLiteral("second"));
        window.setRootViewController(&first);
        window.makeKeyAndVisible();
        EXPECT_TRUE(window.isKeyWindow());
        EXPECT_EQ(Application::shared().currentKeyWindow(), &window);
        // Making the window key and visible is what drives the first root through load, willAppear
        // and didAppear.
        EXPECT_EQ(first.log, (QStringList{"load", "willAppear", "didAppear"}));

        window.replaceRootViewController(&second);
        EXPECT_FALSE(second.animationsOnAtWillAppear);
        EXPECT_EQ(ViewAnimation::areAnimationsEnabled(), enabledBefore);
        EXPECT_EQ(window.rootViewController(), &second);
        // mid(3) drops the three appearing entries, leaving only what the old root received during
        // the swap.
        EXPECT_EQ(first.log.mid(3), (QStringList{"willDisappear", "didDisappear"}));
        EXPECT_EQ(second.view()->parentWidget(), &window);
        // The new root's view is resized to the whole window, 390x844.
        EXPECT_EQ(second.view()->size(), QSize(390, 844));
        EXPECT_EQ(first.view()->parentWidget(), nullptr);
        // Clears the root while both screens still exist; they are stack objects that go away at
        // the end of each pass.
        window.setRootViewController(nullptr);
    }
    // Puts the global switch back to its default for the tests that follow.
    ViewAnimation::setAnimationsEnabled(true);
    // Both loop windows have been destroyed by now, so no key window is left.
    EXPECT_EQ(Application::shared().currentKeyWindow(), nullptr);
}

TEST(Window, PresentedScreensStackAndTopMostFindsTheLast) {
    Window window;
    window.resize(390, 844);
    RecordingScreen root(QStringLiteral("root"));
    window.setRootViewController(&root);
    window.makeKeyAndVisible();
    EXPECT_EQ(Application::shared().activeRootViewController(), &root);
    // With nothing presented, the top-most controller is the one passed in; a null start gives
    // null.
    EXPECT_EQ(Application::topMostViewController(&root), &root);
    EXPECT_EQ(Application::topMostViewController(nullptr), nullptr);

    // Snapshot of the shared counter, because earlier tests have already added to it.
    const int destroyedBefore = RecordingScreen::destroyed;
    // Allocated without a parent; the final check expects it to be destroyed once dismissed.
    auto* settings = new RecordingScreen(QStringLiteral("settings"));
    bool presented = false;
    // An animated presentation finishes later, so the completion flag is polled rather than read
    // at once.
    root.present(settings, true, [&] { presented = true; });
    ASSERT_EVENTUALLY(presented);
    EXPECT_EQ(root.presentedViewController(), settings);
    EXPECT_EQ(settings->presentingViewController(), &root);
    // The default presentation style covers the full window rectangle.
    EXPECT_EQ(settings->view()->geometry(), window.rect());
    // The fully covered root receives its disappear callbacks after its first three entries.
    EXPECT_EQ(root.log.mid(3), (QStringList{"willDisappear", "didDisappear"}));

    auto* over = new RecordingScreen(QStringLiteral("over"));
    // This style keeps the presenting screen visible underneath, so settings gets no disappear
    // callbacks.
    over->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    settings->present(over, false);
    EXPECT_EQ(Application::topMostViewController(&root), over);
    EXPECT_EQ(settings->log.last(), QStringLiteral("didAppear"));  // still shown below

    bool dismissed = false;
    // Dismissing from root removes the whole chain presented above it, not only the nearest
    // screen.
    root.dismiss(true, [&] { dismissed = true; });  // the screen over settings goes too
    ASSERT_EVENTUALLY(dismissed);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    EXPECT_EQ(root.log.last(), QStringLiteral("didAppear"));
    // Two releases are expected, settings and over, and they may come after the completion runs.
    ASSERT_EVENTUALLY_EQ(RecordingScreen::destroyed,
                         destroyedBefore + 2);  // released when dismissed
}

TEST(Window, PresentingFromAScreenOutsideAWindowDoesNothing) {
    RecordingScreen loose(QStringLiteral("loose"));
    RecordingScreen other(QStringLiteral("other"), &loose);
    bool called = false;
    // loose is in no window, so the call presents nothing and never runs the completion.
    loose.present(&other, false, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(loose.presentedViewController(), nullptr);
}

// The first reads fix the values that screenWidth and screenHeight return, even after the bounds
// change later.
TEST(Screen, WidthAndHeightAreFixedByTheFirstRead) {
    const double width = screenWidth();
    const double height = screenHeight();
    const QRectF before = Screen::main().bounds();
    // 844 by 390 swaps the usual phone width and height, as a turned device would.
    Screen::main().setBounds(QRectF(0, 0, 844, 390));  // turned
    EXPECT_EQ(screenWidth(), width);
    EXPECT_EQ(screenHeight(), height);
    // Restores the bounds so later tests see the original screen.
    Screen::main().setBounds(before);
}

// Gives each alert test a 390x844 key window whose root is a recording screen.
struct AlertFixture : ::testing::Test {
    AlertFixture() {
        window.resize(390, 844);
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
    }
    // Alert tests switch the device idiom, a global setting, so it is set back to phone after each
    // test.
    ~AlertFixture() override { Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone); }
    Window window;
    RecordingScreen root{QStringLiteral("root")};
};

TEST_F(AlertFixture, ActionRunsItsHandlerAfterTheAlertHasGone) {
    auto* alert = new AlertController(QStringLiteral("Switch Mode"),
                                      QStringLiteral("Are you sure?"), AlertControllerStyle::alert);
    QStringList ran;
    alert->addAction({QStringLiteral("YES"), AlertActionStyle::defaultStyle, [&] {
                          ran << QStringLiteral("YES");
                          // Checked inside the handler: the alert must already be dismissed when
                          // the action runs.
                          EXPECT_EQ(root.presentedViewController(), nullptr);
                      }});
    alert->addAction({QStringLiteral("Cancel"), AlertActionStyle::destructive, nullptr});
    root.present(alert, true);
    EXPECT_EQ(Application::topMostViewController(&root), alert);
    QPushButton* yes = alert->buttonForAction(QStringLiteral("YES"));
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(alert->buttonForAction(QStringLiteral("Cancel")), nullptr);
    // The destructive action's button carries the colour this test expects in its style sheet.
    EXPECT_TRUE(alert->buttonForAction(QStringLiteral("Cancel"))->styleSheet().contains("#b3261e"));
    QTest::mouseClick(yes, Qt::LeftButton);
    // The second tap comes while the alert is leaving; the handler must still run only once.
    QTest::mouseClick(yes, Qt::LeftButton);  // a second tap while leaving does nothing more
    ASSERT_EVENTUALLY_EQ(ran, QStringList{QStringLiteral("YES")});
}

TEST_F(AlertFixture, SheetOpensAsPopoverAboveItsAnchorOnTablets) {
    auto* anchor = new QWidget(root.view());
    // Anchor in the root view's coordinates, with its top edge at y=600.
    anchor->setGeometry(250, 600, 80, 40);
    anchor->show();
    for (UserInterfaceIdiom idiom : {UserInterfaceIdiom::phone, UserInterfaceIdiom::pad}) {
        Device::current().setUserInterfaceIdiom(idiom);
        auto* sheet = new AlertController(QStringLiteral("More Radios"), QString(),
                                          AlertControllerStyle::actionSheet);
        sheet->addAction({QStringLiteral("Radio A"), AlertActionStyle::defaultStyle, nullptr});
        sheet->addAction({QStringLiteral("Cancel"), AlertActionStyle::cancel, nullptr});
        sheet->setPopoverSourceView(anchor);
        root.present(sheet, false);
        // The sheet becomes a popover only on a tablet; on a phone it stays a sheet.
        EXPECT_EQ(sheet->showsAsPopover(), idiom == UserInterfaceIdiom::pad);
        // The card is found as the parent of an action's button.
        QWidget* card = sheet->buttonForAction(QStringLiteral("Radio A"))->parentWidget();
        const QRect cardInWindow(card->mapTo(&window, QPoint(0, 0)), card->size());
        if (idiom == UserInterfaceIdiom::pad) {
            // Anchor top 600 minus 10 makes 590 the lowest row the card may reach, leaving room
            // for the arrow.
            EXPECT_LE(cardInWindow.bottom(), 600 - 10);  // above the anchor, room for the arrow
        } else {
            // 844 / 2 is 422, so on a phone the card must start in the lower half of the window.
            EXPECT_GT(cardInWindow.top(), 844 / 2);  // at the bottom of the window
        }
        // tapAction reports whether the action was found; dismissing here lets the next idiom
        // present onto an empty root.
        ASSERT_TRUE(sheet->tapAction(QStringLiteral("Cancel")));
        ASSERT_EVENTUALLY(root.presentedViewController() == nullptr);
    }
}

// Where a label's whole text can be read: its rectangle lies inside the window, either in
// full or by scrolling its scroll area, whose visible part is inside the window.
void expectReadable(QWidget* label, QWidget* window) {
    ASSERT_NE(label, nullptr);
    const QRect windowRect = window->rect();
    // Walks up from the label's parent and stops at the first QScrollArea ancestor, which must
    // exist.
    QScrollArea* scroller = nullptr;
    for (QWidget* w = label->parentWidget(); w != nullptr && scroller == nullptr;
         w = w->parentWidget()) {
        scroller = qobject_cast<QScrollArea*>(w);
    }
    ASSERT_NE(scroller, nullptr);
    QWidget* viewport = scroller->viewport();
    // The scroll area's viewport in window coordinates, which is the part the user actually sees.
    const QRect visible(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    EXPECT_TRUE(windowRect.contains(visible))
        << "visible part " << visible.y() << "+" << visible.height();
    EXPECT_GT(visible.height(), 0);
    // A label no wider than the viewport is never cut off sideways.
    EXPECT_LE(label->width(), viewport->width());
    // The label's height for its width, all of it within the scrollable content.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    const QRect inContent(label->mapTo(scroller->widget(), QPoint(0, 0)), label->size());
    QScrollBar* bar = scroller->verticalScrollBar();
    // The scroll maximum plus the viewport height is how far the content can be reached.
    // QRect::bottom is inclusive, so bottom()+1 is the exclusive edge. Example: a viewport of 300
    // with a maximum of 200 reaches 500 rows, and a label ending at row 499 passes.
    EXPECT_GE(bar->maximum() + viewport->height(), inContent.bottom() + 1);
    // When no scrolling is possible and the label fits, it must lie wholly inside the window as
    // laid out.
    if (inContent.height() <= visible.height() && bar->maximum() == 0) {
        const QRect shown(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(windowRect.contains(shown));
    }
}

// Every alert and sheet fits or scrolls, on a phone and on a tablet: the title and the whole
// message can be read and every button is on the screen or can be scrolled to.
TEST_F(AlertFixture, LongMessagesAndManyActionsFitOrScroll) {
    QString countries;
    // 67 lines, each ending in a newline, long enough to overflow every window size below.
    for (int i = 0; i < 67; ++i) {
        countries += QStringLiteral("The Country Number %1\n").arg(i);
    }
    struct Case {
        const char* name;
        QSize window;
        UserInterfaceIdiom idiom;
        AlertControllerStyle style;
        QString message;
        int actions;
    };
    const QString shortMessage = QStringLiteral(
        "Cannot tune in to any radio stations. No radio stations found on the DAB+ "
        "broadcasting system");
    // Cases vary the window size, the idiom, alert against sheet, the message length and the total
    // number of actions.
    const Case cases[] = {
        {"phone, short",
         {390, 844},
         UserInterfaceIdiom::phone,
         AlertControllerStyle::alert,
         shortMessage,
         1},
        {"phone, country list",
         {390, 844},
         UserInterfaceIdiom::phone,
         AlertControllerStyle::alert,
         QStringLiteral("DAB+ is not supported in Austria. We are supporting the following "
                        "countries and regions:\n") +
             countries,
         1},
        {"small phone, country list",
         {320, 568},
         UserInterfaceIdiom::phone,
         AlertControllerStyle::alert,
         countries,
         2},
        {"tablet, country list",
         {1024, 740},
         UserInterfaceIdiom::pad,
         AlertControllerStyle::alert,
         countries,
         1},
        {"phone sheet, many stations",
         {390, 844},
         UserInterfaceIdiom::phone,
         AlertControllerStyle::actionSheet,
         shortMessage,
         40},
        {"tablet sheet, many stations",
         {1024, 740},
         UserInterfaceIdiom::pad,
         AlertControllerStyle::actionSheet,
         countries,
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device::current().setUserInterfaceIdiom(c.idiom);
        window.resize(c.window);
        auto* alert = new AlertController(QStringLiteral("Not Found Radio"), c.message, c.style);
        // Starting at 1 adds actions - 1 stations before the final action. Example: 40 gives 39
        // stations plus Cancel, 40 buttons in all.
        for (int i = 1; i < c.actions; ++i) {
            alert->addAction(
                {QStringLiteral("Station %1").arg(i), AlertActionStyle::defaultStyle, nullptr});
        }
        // Alerts end with a destructive OK and sheets with a cancel-style Cancel, so both styles
        // reach the last-button checks.
        const QString last = c.style == AlertControllerStyle::alert ? QStringLiteral("OK")
                                                                    : QStringLiteral("Cancel");
        alert->addAction({last,
                          c.style == AlertControllerStyle::alert ? AlertActionStyle::destructive
                                                                 : AlertActionStyle::cancel,
                          nullptr});
        root.present(alert, false);
        // Lets pending layout run before any geometry is measured.
        QCoreApplication::processEvents();
        // The card, title and message are located by object name in the alert's view.
        QWidget* card = alert->view()->findChild<QWidget*>(QStringLiteral("alertCard"));
        ASSERT_NE(card, nullptr);
        const QRect cardRect(card->mapTo(&window, QPoint(0, 0)), card->size());
        EXPECT_TRUE(window.rect().contains(cardRect))
            << "card " << cardRect.y() << "+" << cardRect.height();
        expectReadable(alert->view()->findChild<QLabel*>(QStringLiteral("alertTitle")), &window);
        expectReadable(alert->view()->findChild<QLabel*>(QStringLiteral("alertMessage")), &window);
        // The last action is on the screen, at its full height, or its list scrolls to it.
        QPushButton* lastButton = alert->buttonForAction(last);
        ASSERT_NE(lastButton, nullptr);
        // The last button must not be squeezed below its preferred height.
        EXPECT_GE(lastButton->height(), lastButton->sizeHint().height());
        // Button, content widget and viewport lead up to the scroll area; if the layout differs,
        // the cast gives null and no scrolling is done.
        QScrollArea* actions =
            qobject_cast<QScrollArea*>(lastButton->parentWidget()->parentWidget()->parentWidget());
        if (actions != nullptr) {
            // Zero margins scroll just far enough for the button to be seen.
            actions->ensureWidgetVisible(lastButton, 0, 0);
        }
        const QRect lastRect(lastButton->mapTo(&window, QPoint(0, 0)), lastButton->size());
        EXPECT_TRUE(window.rect().contains(lastRect)) << "button " << lastRect.y();
        if (actions != nullptr) {
            const QRect visible(actions->viewport()->mapTo(&window, QPoint(0, 0)),
                                actions->viewport()->size());
            EXPECT_TRUE(visible.contains(lastRect));
        }
        // Dismissing through the last action lets the next case present onto an empty root.
        ASSERT_TRUE(alert->tapAction(last));
        ASSERT_EVENTUALLY(root.presentedViewController() == nullptr);
    }
}

TEST(Toast, ShowsMessagesInTheStyleAndHidesThemAll) {
    QWidget host;
    host.resize(390, 844);
    host.show();
    ToastStyle style;
    style.backgroundColor = QColor(107, 20, 12);
    // The first toast gets 0.2 and the second 5, so the first leaves well before the second.
    Toast::show(&host, QStringLiteral("Added to favourites"), style, 0.2);
    Toast::show(&host, QStringLiteral("Second"), style, 5);
    EXPECT_EQ(Toast::messages(&host), (QStringList{"Added to favourites", "Second"}));
    // Polled, since the first toast leaves only after its time has passed.
    ASSERT_EVENTUALLY_EQ(Toast::messages(&host), QStringList{QStringLiteral("Second")});
    // hideAll removes the toast that is still showing without waiting for its time to run out.
    Toast::hideAll(&host);
    EXPECT_TRUE(Toast::messages(&host).isEmpty());
}

TEST(ImageViews, TellWhichNamedImageTheyShow) {
    test::ScopedBundle bundle;
    // The file is written to bundle and then looked up by its name without the extension.
    bundle.write(QStringLiteral("knob.svg"),
                 "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                 "<rect width='20' height='10' fill='red'/></svg>");
    ImageView image;
    image.setImageName(QStringLiteral("knob"));
    EXPECT_EQ(image.imageName(), QStringLiteral("knob"));
    EXPECT_TRUE(image.hasImage());
    image.setImageName(QStringLiteral("missing"));
    // An unknown name leaves the view with no image.
    EXPECT_FALSE(image.hasImage());

    Button button;
    button.resize(40, 40);
    button.setImageName(QStringLiteral("knob"));
    EXPECT_EQ(button.imageName(), QStringLiteral("knob"));
    const QImage drawn = button.grab().toImage();
    // The 2:1 image fitted into a square keeps bands above and below it; a 40-wide fit would be 20
    // high, rows 10 to 29, so the centre is red and row 2 is not.
    EXPECT_EQ(drawn.pixelColor(20, 20), QColor(Qt::red));  // fitted in the middle
    EXPECT_NE(drawn.pixelColor(20, 2), QColor(Qt::red));   // kept its proportions
}

// Bitmaps small and large (a large one is read from its file when drawn, at the size drawn when
// that is smaller) report their size and draw as the file's pixels scaled into the rectangle, at
// device pixel ratios 1 and 2 and larger than the file too.
TEST(Images, BitmapsOfEverySizeDrawTheirFilesPixels) {
    test::ScopedBundle bundle;
    // 800 counts as large under the width > 100 rule below, and 16 as small.
    for (const QSize size : {QSize(16, 8), QSize(800, 400)}) {
        QImage file(size, QImage::Format_ARGB32_Premultiplied);
        file.fill(Qt::red);
        QPainter marks(&file);
        // The top-left quarter is blue and the rest red, so orientation and scaling can be checked
        // at known points.
        marks.fillRect(QRect(QPoint(0, 0), size / 2), Qt::blue);
        marks.end();
        const QString name = QStringLiteral("bitmap%1.png").arg(size.width());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(file.save(&buffer, "PNG"));
        bundle.write(name, bytes);

        EXPECT_EQ(Images::naturalSize(name), QSizeF(size)) << size.width();
        const bool large = size.width() > 100;
        for (const qreal ratio : {1.0, 2.0}) {
            for (const QRectF target : {QRectF(2, 2, 40, 20), QRectF(1, 1, 1000, 500)}) {
                // The canvas is the target plus a 4-point margin, in device pixels. Example: 40x20
                // at ratio 2 gives 44x24, or 88x48 pixels.
                const QSize canvas = (target.size() + QSizeF(4, 4)).toSize() * ratio;
                QImage drawn(canvas, QImage::Format_ARGB32_Premultiplied);
                drawn.setDevicePixelRatio(ratio);
                // Same size and ratio as drawn, so the two images can be compared pixel for pixel.
                QImage direct = drawn;
                drawn.fill(Qt::white);
                direct.fill(Qt::white);
                for (int round = 0; round < 2;
                     ++round) {  // the second draw comes from what was kept
                    QPainter painter(&drawn);
                    ASSERT_TRUE(Images::draw(painter, name, target)) << size.width();
                }
                QPainter reference(&direct);
                reference.setRenderHint(QPainter::SmoothPixmapTransform);
                reference.drawImage(target, file, QRectF(file.rect()));
                reference.drawImage(target, file, QRectF(file.rect()));
                reference.end();
                const QString where = QStringLiteral("file %1 ratio %2 target %3")
                                          .arg(size.width())
                                          .arg(ratio)
                                          .arg(target.width());
                // A large file shown smaller than itself is read scaled, so only the colour edge
                // may differ, bounded by the worst-channel and mean tolerances.
                if (large && target.width() < size.width()) {
                    // Read scaled: only the edge between the colours may be mixed differently.
                    EXPECT_LE(test::worstChannelDifference(drawn, direct), 128)
                        << where.toStdString();
                    EXPECT_LE(test::meanChannelDifference(drawn, direct), 1.0)
                        << where.toStdString();
                } else {
                    EXPECT_EQ(drawn, direct) << where.toStdString();
                }
                // Points one eighth in from opposite corners. Example: target (2,2,40,20) gives
                // blue at (7,4.5) and red at (37,19.5), or pixels (14,9) and (74,39) at ratio 2.
                const QPointF blue =
                    target.topLeft() + QPointF(target.width() / 8, target.height() / 8);
                const QPointF red =
                    target.bottomRight() - QPointF(target.width() / 8, target.height() / 8);
                EXPECT_EQ(drawn.pixelColor((blue * ratio).toPoint()), QColor(Qt::blue))
                    << where.toStdString();
                EXPECT_EQ(drawn.pixelColor((red * ratio).toPoint()), QColor(Qt::red))
                    << where.toStdString();
            }
        }
    }
}

// The kept bitmap matches drawing the vector image directly, and is rendered again when the
// view's size, its image or the device pixel ratio change.
TEST(ImageViews, KeptBitmapFollowsSizeImageAndRatio) {
    test::ScopedBundle bundle;
    bundle.write(QStringLiteral("bar.svg"),
                 "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                 "<rect width='20' height='10' fill='red'/>"
                 "<circle cx='10' cy='5' r='3' fill='blue'/></svg>");
    bundle.write(QStringLiteral("green.svg"),
                 "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                 "<rect width='10' height='10' fill='green'/></svg>");

    ImageView view;
    // With aspect fit off, the image stretches to the view, as Images::pixmap does at the same
    // size.
    view.setAspectFit(false);
    view.setImageName(QStringLiteral("bar"));
    // 33x17 checks a size that is not a whole multiple of the 20x10 image.
    for (const QSize size : {QSize(20, 10), QSize(60, 30), QSize(33, 17)}) {
        view.resize(size);
        const QImage shown =
            view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage direct = Images::pixmap(QStringLiteral("bar"), size)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, direct) << size.width() << "x" << size.height();
    }
    view.setImageName(QStringLiteral("green"));
    // Changing the image must replace the kept bitmap; SVG "green" is (0,128,0).
    EXPECT_EQ(view.grab().toImage().pixelColor(16, 8), QColor(0, 128, 0));

    ImageCache cache;
    // Going back to 1.0 at the end shows the bitmap is rendered again after the ratio changes
    // back.
    for (const qreal ratio : {1.0, 2.0, 1.5, 1.0}) {
        // Example: ratio 1.5 makes a 60x30-pixel canvas.
        const QSize pixels = QSize(40, 20) * ratio;
        QImage cached(pixels, QImage::Format_ARGB32_Premultiplied);
        QImage direct(pixels, QImage::Format_ARGB32_Premultiplied);
        for (QImage* image : {&cached, &direct}) {
            image->setDevicePixelRatio(ratio);
            image->fill(Qt::white);
        }
        const QRectF target(5, 0, 30, 20);
        {
            QPainter painter(&cached);
            // The cache is given the logical size 40x20 and the ratio along with the target.
            ASSERT_TRUE(cache.draw(painter, QStringLiteral("bar"), target, QSize(40, 20), ratio));
            QPainter reference(&direct);
            // The direct drawing is antialiased, and up to 2 per channel of difference is allowed.
            reference.setRenderHint(QPainter::Antialiasing);
            ASSERT_TRUE(Images::draw(reference, QStringLiteral("bar"), target));
        }
        int worst = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor a = cached.pixelColor(x, y);
                const QColor b = direct.pixelColor(x, y);
                worst = std::max({worst, std::abs(a.red() - b.red()),
                                  std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
            }
        }
        EXPECT_LE(worst, 2) << "ratio " << ratio;
    }
    QImage canvas(QSize(40, 20), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    // An unknown image makes the cache draw fail instead of drawing nothing.
    EXPECT_FALSE(
        cache.draw(painter, QStringLiteral("missing"), QRectF(0, 0, 40, 20), QSize(40, 20), 1));
}

// A tinted image is kept as a bitmap too: it looks as drawn directly in the tint and takes a
// new tint at once.
TEST(ImageViews, KeptTintedBitmapFollowsTheTint) {
    test::ScopedBundle bundle;
    bundle.write(QStringLiteral("shape.svg"),
                 "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                 "<circle cx='10' cy='10' r='8' fill='black'/></svg>");
    ImageView view;
    view.resize(40, 40);
    view.setImageName(QStringLiteral("shape"));
    // Blue repeats so that setting the same tint again must leave the result unchanged.
    for (const QColor& tint : {QColor(250, 0, 0), QColor(0, 0, 250), QColor(0, 0, 250)}) {
        view.setTintColor(tint);
        const QImage shown =
            view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage direct(shown.size(), QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::transparent);
        {
            QPainter painter(&direct);
            ASSERT_TRUE(
                Images::drawTinted(painter, QStringLiteral("shape"), QRectF(0, 0, 40, 40), tint));
        }
        EXPECT_EQ(shown, direct) << tint.name().toStdString();
        // The centre lies inside the circle, so it shows the tint exactly.
        EXPECT_EQ(shown.pixelColor(20, 20), tint);
    }
}

// The label is 100 wide: "FM" fits and does not scroll, the long name does, and hiding the label
// stops it.
TEST(MarqueeLabel, ScrollsOnlyTextThatDoesNotFit) {
    MarqueeLabel label;
    label.resize(100, 20);
    label.show();
    label.setText(QStringLiteral("FM"));
    EXPECT_FALSE(label.isScrolling());
    label.setText(QStringLiteral("A station name far too long for a hundred points"));
    EXPECT_TRUE(label.isScrolling());
    label.hide();
    EXPECT_FALSE(label.isScrolling());
}

}  // namespace
}  // namespace vellaro
