#pragma once

#include "platform/haptics/HapticFeedback.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace vellaro {

class LayoutView;
class TableView;
class WheelViewControllerDelegate;

// One turning column of text rows; the row that comes to rest in the middle is the selected
// one. Rows that are not selected are dimmed, the row under the middle brightens while the
// column turns, and every row shown gives a haptic tap.
class WheelViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kTapIntensity = 0.7;
    static constexpr double kSelectedAlpha = 1.0;
    static constexpr double kUnselectedAlpha = 0.5;
    static constexpr double kNeighbourAlpha = 0.4;

    explicit WheelViewController(QObject* parent = nullptr);
    explicit WheelViewController(HapticFeedback& haptics, QObject* parent = nullptr);
    ~WheelViewController() override;

    // Not owned; reset by the owner before it goes.
    WheelViewControllerDelegate* delegate = nullptr;
    QPointer<TableView> tableView;
    QStringList items;
    QPointer<QWidget> strip1;
    QPointer<QWidget> strip2;
    QColor cellTextColor = Qt::black;
    std::optional<QFont> cellTextFont;
    std::optional<IndexPath> scrollingIndexPath;
    IndexPath selectedIndexPath{0, 0};

    // Height of every row and of the one header and one footer. A new height, once the view
    // is loaded, reloads the rows and keeps the selected row in the middle.
    double itemHeight() const { return itemHeight_; }
    void setItemHeight(double height);

    // Scrolls to selectedIndexPath and tells the delegate; does nothing before the view is
    // loaded, with no items, or with a selected row outside them.
    void applySelection();

    // Rows.
    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeader(TableView* tableView, int section) override;
    double heightForFooter(TableView* tableView, int section) override;
    QWidget* viewForHeader(TableView* tableView, int section) override;
    QWidget* viewForFooter(TableView* tableView, int section) override;

    // Turning and snapping.
    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    // The row under the column's middle point, if any.
    std::optional<IndexPath> rowAtMiddle() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void layoutView();
    QWidget* headerFooterView();
    void setCellAlpha(int row, double alpha);

    HapticFeedback& haptics_;
    double itemHeight_ = 0;
};

}  // namespace vellaro
