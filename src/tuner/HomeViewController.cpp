#include "tuner/HomeViewController.h"

#include "components/views/GradientView.h"
#include "platform/animation/EntranceAnimation.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/LayoutView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"
#include "tuner/CustomLongTunerCell.h"
#include "tuner/CustomNoneTunerCell.h"
#include "tuner/CustomSortTunerCell.h"
#include "tuner/FormattedString.h"
#include "ui_HomeViewController.h"

#include <cmath>

namespace vellaro {

namespace {
const QString kSort = QStringLiteral("CustomSortTunerCell");
const QString kLong = QStringLiteral("CustomLongTunerCell");
const QString kNone = QStringLiteral("CustomNoneTunerCell");
}  // namespace

HomeViewController::HomeViewController(QObject* parent)
    : HomeViewController(HapticFeedback::shared(), Clock::shared(), parent) {}

HomeViewController::HomeViewController(HapticFeedback& impactFeedback, Clock& clock,
                                       QObject* parent)
    : ViewController(parent), impactFeedback_(impactFeedback), clock_(clock) {}

HomeViewController::~HomeViewController() {
    if (collectionview) {
        collectionview->setDelegate(nullptr);
        collectionview->setDataSource(nullptr);
    }
    delete ui_;
}

QWidget* HomeViewController::loadView() {
    auto* root = new LayoutView;
    ui_ = new Ui::HomeViewController;
    ui_->setupUi(root);
    root->setAttribute(Qt::WA_StyledBackground);
    root->setLayoutHandler([this] { layoutView(); });
    collectionview = ui_->collectionview;
    centerView = ui_->centerView;
    tunerValueLabel = ui_->tunerValueLabel;
    tunerTopValueLabel = ui_->tunerTopValueLabel;
    radioTunerInfoView = ui_->radioTunerInfoView;
    radioValueTopView = ui_->radioValueTopView;
    favoriteButton_ = ui_->favoriteButton;
    bottomFavoriteButtonConstraint = std::make_unique<LayoutConstraint>(
        [this](double constant) {
            favoriteBottom_ = constant;
            layoutView();
        },
        favoriteBottom_);
    return root;
}

void HomeViewController::viewDidLoad() {
    collectionview->setDecelerationRate(ScrollView::DecelerationRate::normal);
    collectionview->registerCell(kSort, [] { return new CustomSortTunerCell; });
    collectionview->registerCell(kLong, [] { return new CustomLongTunerCell; });
    collectionview->registerCell(kNone, [] { return new CustomNoneTunerCell; });
    collectionview->setDataSource(this);
    collectionview->setDelegate(this);
    const double half = screenWidth() / 2;
    collectionview->setContentInset(EdgeInsets{0, half, 0, half});

    arrayTunerFrequency_FM.clear();
    for (int n = 0;; ++n) {
        const double value = std::fma(n, 0.1, 80.5);
        if (!(value < 108.2)) {
            break;
        }
        arrayTunerFrequency_FM.push_back(value);
    }
    arrayTunerFrequency_AM.clear();
    for (int khz = 530; khz <= 1710; ++khz) {
        arrayTunerFrequency_AM.push_back(khz);
    }
    collectionview->reloadData();
    showValueView();
}

void HomeViewController::layoutView() {
    QWidget* root = view();
    const int w = root->width();
    const int h = root->height();
    const int panelWidth = std::min(w - 40, 500);
    const int panelX = (w - panelWidth) / 2;
    const int panelTop = std::max(40, h / 7);
    radioValueTopView->setGeometry(panelX, panelTop, panelWidth, 160);
    tunerTopValueLabel->setGeometry(0, 30, panelWidth, 100);
    radioTunerInfoView->setGeometry(panelX, panelTop, panelWidth, 160);
    for (QLabel* label : radioTunerInfoView->findChildren<QLabel*>()) {
        label->resize(panelWidth, label->height());
    }
    const int stripTop = panelTop + 270;
    tunerValueLabel->setGeometry(20, stripTop - 60, w - 40, 40);
    collectionview->setGeometry(0, stripTop, w, 80);
    centerView->setGeometry(w / 2 - 1, stripTop - 10, 2, 100);
    favoriteButton_->setGeometry(w / 2 - 30, h - static_cast<int>(favoriteBottom_) - 60, 60, 60);
    if (collectionview->height() != stripHeight_) {
        stripHeight_ = collectionview->height();
        collectionview->reloadData();  // the ticks are as high as the strip
    }
}

const std::vector<double>& HomeViewController::currentTable() const {
    return currentMode_isAM ? arrayTunerFrequency_AM : arrayTunerFrequency_FM;
}

QString HomeViewController::tickText(int row) const {
    const std::vector<double>& table = currentTable();
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return QString();
    }
    return formattedString(table[static_cast<size_t>(row)], currentMode_isAM ? 0 : 1);
}

int HomeViewController::numberOfItems(CollectionView*, int) {
    return static_cast<int>(currentTable().size());
}

CollectionViewCell* HomeViewController::cellForItem(CollectionView* collectionView,
                                                    const IndexPath& indexPath) {
    if (indexPath.row % 5 != 0) {
        return collectionView->dequeueReusableCell(kSort, indexPath);
    }
    auto* cell =
        static_cast<CustomLongTunerCell*>(collectionView->dequeueReusableCell(kLong, indexPath));
    if (cell->numberCell) {
        cell->numberCell->setText(tickText(indexPath.row));
    }
    return cell;
}

QSizeF HomeViewController::sizeForItem(CollectionView* collectionView, const IndexPath&) {
    return QSizeF(kTickWidth, collectionView->height());
}

void HomeViewController::scrollViewDidScroll(ScrollView* scrollView) {
    if (scrollView != collectionview) {
        return;
    }
    const QPointF point(collectionview->contentOffset().x() + centerView->geometry().x(), 0);
    const std::optional<IndexPath> item = collectionview->indexPathForItemAtPoint(point);
    if (!item) {
        return;
    }
    const QString text = tickText(item->row);
    tunerValueLabel->setText(text);
    tunerTopValueLabel->setText(text);
    if (indexPathSelected == item) {
        return;
    }
    indexPathSelected = item;
    if (collectionview->isDragging()) {
        impactFeedback_.impactOccurred(kTickIntensity);
    }
}

void HomeViewController::scrollViewWillBeginDragging(ScrollView*) {
    if (radioTunerInfoView->isVisibleTo(view())) {
        showValueView();
    }
}

void HomeViewController::scrollViewDidEndDragging(ScrollView*, bool willDecelerate) {
    if (!willDecelerate) {
        showInfoView();
    }
}

void HomeViewController::scrollViewDidEndDecelerating(ScrollView*) {
    showInfoView();
}

void HomeViewController::showValueView() {
    radioTunerInfoView->hide();
    radioValueTopView->show();
    const double from = bottomFavoriteButtonConstraint->constant();
    LayoutConstraint* constraint = bottomFavoriteButtonConstraint.get();
    ViewAnimation::animate(view(), 0.2,
                           [constraint, from](double t) {
                               constraint->setConstant(from + (55 - from) * t);
                           });
}

void HomeViewController::showInfoView() {
    ViewAlpha::setAlpha(radioTunerInfoView, 0);
    radioTunerInfoView->show();
    radioValueTopView->hide();
    const double from = bottomFavoriteButtonConstraint->constant();
    LayoutConstraint* constraint = bottomFavoriteButtonConstraint.get();
    ViewAnimation::animate(view(), 0.5,
                           [constraint, from](double t) {
                               constraint->setConstant(from + (15 - from) * t);
                           });
    EntranceAnimation::Parameters parameters;
    parameters.initialAlpha = 0;
    parameters.finalAlpha = 1;
    parameters.interval = 0.05;
    parameters.duration = 0.5;
    QPointer<GradientView> info = radioTunerInfoView;
    EntranceAnimation::animate(
        {info.data()}, parameters,
        [info] {
            if (info) {
                info->setNeedsLayout();  // its shadow comes back once the fade is over
            }
        },
        clock_);
}

}  // namespace vellaro
