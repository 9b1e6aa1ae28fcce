#pragma once

#include "platform/haptics/HapticFeedback.h"
#include "platform/time/Clock.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class HomeViewController;
}

namespace vellaro {

class Button;
class CollectionView;
class GradientView;

// A simpler tuner screen: a strip of frequency ticks dragged under a centre mark, a value view
// that shows the centred frequency while the strip moves and an information view that comes
// back when it rests. It plays nothing.
class HomeViewController : public ViewController,
                           public CollectionViewDataSource,
                           public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double kTickWidth = 15;
    static constexpr double kTickIntensity = 0.4;

    explicit HomeViewController(QObject* parent = nullptr);
    HomeViewController(HapticFeedback& impactFeedback, Clock& clock, QObject* parent = nullptr);
    ~HomeViewController() override;

    QPointer<CollectionView> collectionview;
    QPointer<QWidget> centerView;
    QPointer<QLabel> tunerValueLabel;
    QPointer<QLabel> tunerTopValueLabel;
    QPointer<GradientView> radioTunerInfoView;
    QPointer<QWidget> radioValueTopView;
    std::unique_ptr<LayoutConstraint> bottomFavoriteButtonConstraint;
    std::vector<double> arrayTunerFrequency_FM;
    std::vector<double> arrayTunerFrequency_AM;
    bool currentMode_isAM = false;
    std::optional<IndexPath> indexPathSelected;

    // The text of a tick of the current table.
    QString tickText(int row) const;

    int numberOfItems(CollectionView* collectionView, int section) override;
    CollectionViewCell* cellForItem(CollectionView* collectionView,
                                    const IndexPath& indexPath) override;
    QSizeF sizeForItem(CollectionView* collectionView, const IndexPath& indexPath) override;

    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    const std::vector<double>& currentTable() const;
    void showValueView();
    void showInfoView();
    void layoutView();

    HapticFeedback& impactFeedback_;
    Clock& clock_;
    Ui::HomeViewController* ui_ = nullptr;
    QPointer<Button> favoriteButton_;
    double favoriteBottom_ = 55;
    int stripHeight_ = -1;
};

}  // namespace vellaro
