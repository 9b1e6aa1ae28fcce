#pragma once

#include "catalogue/CurrentRadioType.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

namespace Ui {
class FavoriteListViewController;
}

namespace vellaro {

class Button;
class DataShared;
class FavoriteListDelegate;
class ImageView;
class TableView;

// The stored favourites in three tabs, FM, AM and DAB+, newest first; a pick goes to the
// delegate as a station and closes the list.
class FavoriteListViewController : public ViewController,
                                   public TableViewDataSource,
                                   public TableViewDelegate {
    Q_OBJECT
public:
    explicit FavoriteListViewController(DataShared& data, QObject* parent = nullptr);
    ~FavoriteListViewController() override;

    // Outlets, filled from the interface file.
    QPointer<TableView> tableview;
    QPointer<Button> segment_FMButton;
    QPointer<Button> segment_AMButton;
    QPointer<Button> segment_DABButton;
    QPointer<QWidget> mainView;
    QPointer<ImageView> bgImage;
    std::optional<LayoutConstraint> mainViewLeadingLayoutConstraint;

    CurrentRadioType currentTypeSelected = CurrentRadioType::fm;
    QList<ManagedObjectPtr> arrayFavorites;
    QList<ManagedObjectPtr> arrayRadios_FM;
    QList<ManagedObjectPtr> arrayRadios_AM;
    QList<ManagedObjectPtr> arrayRadios_DAB;
    // Not owned: the presenting main screen outlives the list.
    FavoriteListDelegate* delegate = nullptr;

    static inline const QColor kInactiveTabColor = QColor(47, 98, 107);
    static constexpr double kRowHeight = 65;

    void loadFavorites();
    void updateSegmentColors();
    void fmButtonTapped();
    void amButtonTapped();
    void dabButtonTapped();
    void dismissTapped();

    // The list of the selected tab.
    const QList<ManagedObjectPtr>& selectedList() const;

    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView*) override {}

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectTab(CurrentRadioType band);
    void layoutPanel();

    DataShared& data_;
    std::unique_ptr<Ui::FavoriteListViewController> ui_;
};

}  // namespace vellaro
