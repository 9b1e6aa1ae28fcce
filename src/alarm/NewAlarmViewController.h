#pragma once

#include "catalogue/RadioObject.h"
#include "components/pickers/PikoraTimePickerViewControllerDelegate.h"
#include "platform/time/Clock.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;

namespace Ui {
class NewAlarmViewController;
}

namespace vellaro {

class Button;
class DataShared;
class NewAlarmViewControllerDelegate;
class TableView;

// The alarm setup screen: snapping lists of hours and minutes, the time left until the chosen
// time and a sentence naming the station that will play. Its back button hands the station and
// the fire date to the delegate, which dismisses it; without a station it shows a toast.
class NewAlarmViewController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public PikoraTimePickerViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 109;
    // The pick point lies inside the middle row as long as a list is under two rows high.
    static constexpr double kPickOffset = 55;
    static inline const QString kNoStationToast = QStringLiteral("Select Radio to start");

    explicit NewAlarmViewController(QObject* parent = nullptr);
    NewAlarmViewController(DataShared& data, Clock& clock, QObject* parent = nullptr);
    ~NewAlarmViewController() override;

    // Outlets, filled from the interface file.
    QPointer<TableView> hourTableview;
    QPointer<TableView> minuteTableview;
    QPointer<QLabel> deliverInfoLabel;
    QPointer<QLabel> format24hLabel;
    QPointer<QLabel> descriptionLabel;
    QPointer<QLabel> radioSelectedLabel;
    QPointer<Button> backButton;

    // Not owned; the presenting screen.
    NewAlarmViewControllerDelegate* delegate = nullptr;
    std::vector<int> arrayHours;
    std::vector<int> arrayMinutes;
    IndexPath indexPathSelected_Hour{6, 0};
    IndexPath indexPathSelected_Minute{30, 0};
    TimerPtr timer;
    bool isScroll = false;
    RadioObjectPtr currentRadioPlaying;

    void setDelegate(NewAlarmViewControllerDelegate* newDelegate) { delegate = newDelegate; }
    void setCurrentRadioPlaying(const RadioObjectPtr& station);

    void backVCTapped();
    void timerRelease();
    void refreshLabels();
    // The next moment of the chosen hour and minute in the user's time zone.
    QDateTime nextFireDate() const;
    void saveAlarm();
    static QString countdownText(qint64 seconds);
    // The station sentence for a station (empty without one).
    static QString stationSentence(const RadioObjectPtr& station);
    // The first moment on the date at which the local clock shows the time: the earlier of
    // two when the clocks go back, the end of the gap when they skip it.
    static QDateTime wallClockMoment(const QDate& date, const QTime& time);

    int selectedHour() const;
    int selectedMinute() const;

    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    void timePickerDidSet(PikoraTimePickerViewController* picker,
                          const PikoraTimePickerResult& result) override;

    // The content offset that puts the row of the list in the middle.
    double middleOffsetForRow(TableView* list, int row) const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IndexPath* selectionFor(ScrollView* scrollView);
    TableView* listFor(ScrollView* scrollView) const;
    void scrollToSelected(TableView* list, bool animated);
    void centreRowsInList(TableView* list);
    void placeSelectionStrip();

    DataShared& data_;
    Clock& clock_;
    std::unique_ptr<Ui::NewAlarmViewController> ui_;
};

}  // namespace vellaro
