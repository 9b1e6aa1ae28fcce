#include "alarm/ActiveAlarmViewController.h"
#include "alarm/NewAlarmViewController.h"
#include "alarm/SelectRadioViewController.h"

#include "alarm/AlarmTimerManager.h"
#include "catalogue/DataShared.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/outputvolume/InProcessOutputVolume.h"
#include "platform/reachability/FakeReachability.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QRegion>
#include <QTest>

namespace vellaro {
namespace {

// Saves the picture where VELLARO_SCREENSHOT_DIR points, for people to look at.
void keep(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("VELLARO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

// The widget lies wholly inside the window and is shown.
void expectInside(QWidget* widget, QWidget* window, const char* what) {
    ASSERT_NE(widget, nullptr) << what;
    EXPECT_TRUE(widget->isVisible()) << what;
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window->rect().contains(rect))
        << what << " at " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
        << rect.height();
}

// A wrapped label is tall enough for its text at its width.
void expectTextFits(QLabel* label, const char* what) {
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << what;
}

// How many pixels of the rectangle are near the colour.
int countNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 90) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += std::abs(qRed(pixel) - color.red()) + std::abs(qGreen(pixel) - color.green()) +
                                 std::abs(qBlue(pixel) - color.blue()) <
                             tolerance
                         ? 1
                         : 0;
        }
    }
    return count;
}

QRect areaOf(QWidget* widget, QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

struct Size {
    const char* name;
    int width;
    int height;
};
const Size kSizes[] = {{"phone", 390, 844}, {"small-phone", 320, 568}, {"tablet", 1024, 1366}};

class AlarmScreensLook : public ::testing::Test {
protected:
    AlarmScreensLook() {
        ViewAnimation::setAnimationsEnabled(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~AlarmScreensLook() override {
        ViewAnimation::setAnimationsEnabled(true);
        QLocale::setDefault(QLocale::c());
    }

    test::ScopedDefaults defaults;
    // The program's own images.
    DataShared data{defaults.defaults(), ResourceBundle::main(), HapticFeedback::shared()};
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(5, 0))};
};

TEST_F(AlarmScreensLook, TheSetupScreenFitsItsWindowWithTheAmberDigitsInTheMiddleRow) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        Window window;
        ViewController root;
        window.resize(size.width, size.height);
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
        auto* setup = new NewAlarmViewController(data, clock);
        setup->currentRadioPlaying = RadioObject::init(
            QStringLiteral("Germany"), QStringLiteral("DE"), QStringLiteral("Alpha FM"), 0,
            CurrentRadioType::fm, QStringLiteral("a"), QStringLiteral("http://127.0.0.1:9/a"),
            98.5, QStringLiteral("98.5"));
        root.present(setup, false);
        setup->refreshLabels();
        ASSERT_EVENTUALLY_EQ(setup->hourTableview->contentOffset().y(),
                     setup->middleOffsetForRow(setup->hourTableview, 6));
        ASSERT_EVENTUALLY_EQ(setup->minuteTableview->contentOffset().y(),
                     setup->middleOffsetForRow(setup->minuteTableview, 30));
        for (auto [widget, what] :
             {std::pair<QWidget*, const char*>{setup->backButton, "back button"},
              {setup->hourTableview, "hours"},
              {setup->minuteTableview, "minutes"},
              {setup->deliverInfoLabel, "time-left line"},
              {setup->radioSelectedLabel, "station sentence"},
              {setup->descriptionLabel, "description"},
              {setup->format24hLabel, "24-hour caption"}}) {
            expectInside(widget, &window, what);
        }
        // Top to bottom, none over another.
        QWidget* previous = nullptr;
        for (QWidget* next : {static_cast<QWidget*>(setup->backButton.data()),
                              static_cast<QWidget*>(setup->format24hLabel.data()),
                              setup->hourTableview->parentWidget(),
                              static_cast<QWidget*>(setup->deliverInfoLabel.data()),
                              static_cast<QWidget*>(setup->radioSelectedLabel.data()),
                              static_cast<QWidget*>(setup->descriptionLabel.data())}) {
            if (previous != nullptr) {
                EXPECT_LE(areaOf(previous, &window).bottom(), areaOf(next, &window).top())
                    << previous->objectName().toStdString() << " over "
                    << next->objectName().toStdString();
            }
            previous = next;
        }
        expectTextFits(setup->radioSelectedLabel, "station sentence");
        expectTextFits(setup->descriptionLabel, "description");
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        keep(image, QStringLiteral("alarm-setup-%1").arg(QLatin1String(size.name)));
        // The picked numbers are drawn in the middle row of each list; the rows above and
        // below show only in part.
        for (TableView* list : {setup->hourTableview.data(), setup->minuteTableview.data()}) {
            const QRect listArea = areaOf(list, &window);
            const QRect middle(listArea.left(), listArea.center().y() - 30, listArea.width(), 60);
            EXPECT_GT(countNear(image, middle, Qt::white), 150);
        }
        window.setRootViewController(nullptr);
    }
}

TEST_F(AlarmScreensLook, TheSleepPickerFitsItsWindowWithThePickedLengthInTheMiddle) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        Window window;
        ViewController root;
        window.resize(size.width, size.height);
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
        auto* picker = new SelectRadioViewController(data, clock);
        root.present(picker, false);
        QCoreApplication::sendPostedEvents();
        ASSERT_EVENTUALLY_EQ(picker->timeTableview->contentOffset().y(),
                             picker->middleOffsetForRow(0));
        QWidget* previous = nullptr;
        for (auto [widget, what] :
             {std::pair<QWidget*, const char*>{picker->backButton, "back button"},
              {picker->timeTableview, "minutes"},
              {picker->deliverInfoLabel, "sleep-time line"},
              {picker->descriptionLabel, "fade sentence"}}) {
            expectInside(widget, &window, what);
            if (previous != nullptr) {
                EXPECT_LE(areaOf(previous, &window).bottom(), areaOf(widget, &window).top())
                    << what << " under the widget above it";
            }
            previous = widget;
        }
        expectTextFits(picker->deliverInfoLabel, "sleep-time line");
        expectTextFits(picker->descriptionLabel, "fade sentence");
        // The list stands inside the panel's border, so no row is drawn over its rim.
        QWidget* panel = picker->timePickerView;
        const QRect panelArea = areaOf(panel, &window);
        EXPECT_TRUE(
            panelArea.adjusted(3, 3, -3, -3).contains(areaOf(picker->timeTableview, &window)))
            << "list outside the panel";
        const QRegion rim = QRegion(panelArea) - QRegion(panelArea.adjusted(6, 6, -6, -6));
        // The first row and a row with neighbours above and below, brought to the middle.
        for (const int row : {0, 11}) {
            SCOPED_TRACE(row);
            picker->timeTableview->setContentOffset(QPointF(0, picker->middleOffsetForRow(row)),
                                                    false);
            const double offset = picker->timeTableview->contentOffset().y();
            const auto middle = picker->timeTableview->indexPathForRowAtPoint(
                QPointF(0, offset + picker->timeTableview->height() / 2.0));
            ASSERT_TRUE(middle.has_value());
            EXPECT_EQ(middle->row, row) << "the row in the middle";
            EXPECT_EQ(picker->indexPathSelected.row, row) << "the picked row";
            EXPECT_EQ(picker->selectedMinutes(), (row + 1) * 5);
            const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            keep(image, QStringLiteral("sleep-picker-%1%2")
                            .arg(QLatin1String(size.name),
                                 row == 0 ? QString() : QStringLiteral("-60min")));
            const QRect listArea = areaOf(picker->timeTableview, &window);
            EXPECT_GT(
                countNear(image,
                          QRect(listArea.left(), listArea.center().y() - 30, listArea.width(), 60),
                          Qt::white),
                150)
                << "the picked length is not drawn in the middle";
            const QRect backArea = areaOf(picker->backButton, &window);
            EXPECT_GT(countNear(image, backArea, Qt::white, 200),
                      backArea.width() * backArea.height() / 3)
                << "the back button does not stand out from the dark screen";
            int rimWhite = 0;
            for (const QRect& part : rim) {
                rimWhite += countNear(image, part, Qt::white);
            }
            EXPECT_EQ(rimWhite, 0) << "a row is drawn over the panel's rim";
        }
        window.setRootViewController(nullptr);
    }
}

TEST_F(AlarmScreensLook, TheWakeUpScreenShowsLargeAmberDigitsAndItsStopKnob) {
    NotificationCenter center;
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    Player player{output, std::make_shared<FakeReachability>(reachability::kReachable), center};
    PlayerManager playerManager{player};
    InProcessOutputVolume volume;
    AlarmTimerManager alarm{clock, defaults.defaults(), playerManager, volume, center};
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        Window window;
        ViewController root;
        window.resize(size.width, size.height);
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
        auto* screen = new ActiveAlarmViewController(alarm, clock.now(), &window);
        screen->setAlarmDate(QDateTime(QDate(2026, 3, 10), QTime(6, 30)));
        screen->setAlarmName(QStringLiteral("Deutschlandfunk Kultur"));
        screen->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
        root.present(screen, false);
        QCoreApplication::sendPostedEvents();  // the layout requests of the first resize
        for (auto [widget, what] :
             {std::pair<QWidget*, const char*>{screen->alarmTimeLabel, "time"},
              {screen->alarmTitleLabel, "wake-up text"},
              {screen->stopButton, "stop button"}}) {
            expectInside(widget, &window, what);
        }
        expectTextFits(screen->alarmTitleLabel, "wake-up text");
        EXPECT_GE(screen->alarmTimeLabel->contentsRect().width(),
                  screen->alarmTimeLabel->fontMetrics().horizontalAdvance(
                      screen->alarmTimeLabel->text()))
            << "the time's digits are cut";
        EXPECT_GE(screen->stopButton->width(), 120);
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        keep(image, QStringLiteral("wake-up-%1").arg(QLatin1String(size.name)));
        EXPECT_GT(countNear(image, areaOf(screen->alarmTimeLabel, &window), QColor(255, 179, 71)),
                  1500);
        EXPECT_GT(countNear(image, areaOf(screen->stopButton, &window), QColor(246, 173, 69)),
                  3000);
        screen->stopTapped();
        window.setRootViewController(nullptr);
    }
}

}  // namespace
}  // namespace vellaro
