#pragma once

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
class SelectRadioViewController;
}

namespace vellaro {

class Button;
class DataShared;
class PikoraTimePickerViewController;
class SelectRadioDelegate;
class TableView;

// The sleep-time picker: a snapping list of 5 to 300 minutes, the clock time at which the radio
// stops and a sentence on the fade. Its back button hands the length to the delegate, which
// dismisses it.
class SelectRadioViewController : public ViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public PikoraTimePickerViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 129;
    // The pick point lies inside the middle row as long as the list is lower than
    // kRowHeight + 2 * kPickOffset (239 points); the interface file keeps it at 200 at most.
    static constexpr double kPickOffset = 55;

    explicit SelectRadioViewController(QObject* parent = nullptr);
    SelectRadioViewController(DataShared& data, Clock& clock, QObject* parent = nullptr);
    ~SelectRadioViewController() override;

    // Outlets, filled from the interface file.
    QPointer<QWidget> timePickerView;
    QPointer<TableView> timeTableview;
    QPointer<QLabel> deliverInfoLabel;
    QPointer<QLabel> descriptionLabel;
    QPointer<Button> backButton;

    std::unique_ptr<PikoraTimePickerViewController> timerPickerVC;
    // Not owned; the presenting screen.
    SelectRadioDelegate* delegate = nullptr;
    std::vector<int> arrayMinutes;
    IndexPath indexPathSelected{0, 0};
    TimerPtr timer;
    bool isScroll = false;

    void backVCTapped();
    void timerRelease();
    void refreshLabels();
    void handBack();
    // The selected length in minutes.
    int selectedMinutes() const;

    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    void timePickerDidSet(PikoraTimePickerViewController* picker,
                          const PikoraTimePickerResult& result) override;

    // The content offset that puts the row in the middle of the list.
    double middleOffsetForRow(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void scrollToSelected(bool animated);
    void centreRowsInList();
    void placeSelectionStrip();

    DataShared& data_;
    Clock& clock_;
    std::unique_ptr<Ui::SelectRadioViewController> ui_;
};

}  // namespace vellaro
