#include "app/FavoriteListViewController.h"

#include "app/CustomRadioTableViewCell.h"
#include "catalogue/CoreDataShared.h"
#include "catalogue/DataShared.h"
#include "platform/animation/EntranceAnimation.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/fonts/Fonts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "tuner/FavoriteListDelegate.h"
#include "ui_FavoriteListViewController.h"

#include <QEvent>
#include <QLabel>

namespace vellaro {

namespace {

constexpr double kTabletLeading = 100;
constexpr double kPhoneLeading = 30;
constexpr int kPanelTop = 70;
constexpr int kPanelBottomMargin = 40;
constexpr int kPanelPadding = 14;
constexpr int kTabHeight = 44;

}  // namespace

FavoriteListViewController::FavoriteListViewController(DataShared& data, QObject* parent)
    : ViewController(parent), data_(data) {}

FavoriteListViewController::~FavoriteListViewController() = default;

QWidget* FavoriteListViewController::loadView() {
    auto* view = new QWidget;
    ui_ = std::make_unique<Ui::FavoriteListViewController>();
    ui_->setupUi(view);
    tableview = ui_->tableview;
    segment_FMButton = ui_->segment_FMButton;
    segment_AMButton = ui_->segment_AMButton;
    segment_DABButton = ui_->segment_DABButton;
    mainView = ui_->mainView;
    bgImage = ui_->bgImage;
    mainViewLeadingLayoutConstraint.emplace([this](double) { layoutPanel(); }, mainView->x());

    ui_->titleLabel->setFont(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 22));
    ui_->dismissButton->setFont(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 15));
    for (Button* tab : {segment_FMButton.data(), segment_AMButton.data(),
                        segment_DABButton.data()}) {
        tab->setFont(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 18));
    }
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    connect(segment_FMButton, &QAbstractButton::clicked, this, [this] { fmButtonTapped(); });
    connect(segment_AMButton, &QAbstractButton::clicked, this, [this] { amButtonTapped(); });
    connect(segment_DABButton, &QAbstractButton::clicked, this, [this] { dabButtonTapped(); });
    connect(ui_->dismissButton, &QAbstractButton::clicked, this, [this] { dismissTapped(); });
    view->installEventFilter(this);
    return view;
}

void FavoriteListViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    updateSegmentColors();
    tableview->registerCell(CustomRadioTableViewCell::kReuseIdentifier,
                            [] { return new CustomRadioTableViewCell; });
    loadFavorites();
    ViewAlpha::setAlpha(mainView, 0);
    mainViewLeadingLayoutConstraint->setConstant(Device::current().isPad() ? kTabletLeading
                                                                           : kPhoneLeading);
}

void FavoriteListViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    ViewAlpha::setAlpha(mainView, 0);
    EntranceAnimation::Parameters entrance;
    entrance.zoomScale = 0.5;
    entrance.initialAlpha = 0;
    entrance.finalAlpha = 1;
    entrance.delay = 0;
    entrance.duration = 0.5;
    EntranceAnimation::animate({mainView.data()}, entrance);
}

bool FavoriteListViewController::eventFilter(QObject* watched, QEvent* event) {
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        layoutPanel();
    }
    return ViewController::eventFilter(watched, event);
}

void FavoriteListViewController::layoutPanel() {
    if (!ui_ || !mainViewLeadingLayoutConstraint) {
        return;
    }
    QWidget* root = view();
    const int leading = static_cast<int>(mainViewLeadingLayoutConstraint->constant());
    const int width = std::max(0, root->width() - 2 * leading);
    const int height = std::max(0, root->height() - kPanelTop - kPanelBottomMargin);
    bgImage->setGeometry(root->rect());
    ui_->titleLabel->setGeometry(0, 18, root->width(), 32);
    ui_->dismissButton->move(root->width() - ui_->dismissButton->width() - 10, 14);
    mainView->setGeometry(leading, kPanelTop, width, height);
    ui_->panelImage->setGeometry(0, 0, width, height);
    const int inner = std::max(0, width - 2 * kPanelPadding);
    const int tabWidth = inner / 3;
    segment_FMButton->setGeometry(kPanelPadding, kPanelPadding, tabWidth, kTabHeight);
    segment_AMButton->setGeometry(kPanelPadding + tabWidth, kPanelPadding, tabWidth, kTabHeight);
    segment_DABButton->setGeometry(kPanelPadding + 2 * tabWidth, kPanelPadding,
                                   inner - 2 * tabWidth, kTabHeight);
    const int listTop = kPanelPadding + kTabHeight + 12;
    tableview->setGeometry(kPanelPadding, listTop, inner,
                           std::max(0, height - listTop - kPanelPadding));
    tableview->reloadData();
}

void FavoriteListViewController::loadFavorites() {
    arrayFavorites = CoreDataShared::fetchAllFavorites();
    arrayRadios_FM.clear();
    arrayRadios_AM.clear();
    arrayRadios_DAB.clear();
    for (const ManagedObjectPtr& favorite : arrayFavorites) {
        bool isInteger = false;
        const qint64 band = favorite->value(QStringLiteral("radio_type")).toLongLong(&isInteger);
        if (!isInteger) {
            continue;
        }
        if (band == rawValue(CurrentRadioType::fm)) {
            arrayRadios_FM.append(favorite);
        } else if (band == rawValue(CurrentRadioType::am)) {
            arrayRadios_AM.append(favorite);
        } else if (band == rawValue(CurrentRadioType::dab)) {
            arrayRadios_DAB.append(favorite);
        }
    }
    if (tableview) {
        tableview->reloadData();
    }
}

void FavoriteListViewController::updateSegmentColors() {
    const std::pair<Button*, CurrentRadioType> tabs[] = {{segment_FMButton, CurrentRadioType::fm},
                                                         {segment_AMButton, CurrentRadioType::am},
                                                         {segment_DABButton, CurrentRadioType::dab}};
    for (const auto& [tab, band] : tabs) {
        if (tab != nullptr) {
            tab->setTitleColor(band == currentTypeSelected ? QColor(Qt::white) : kInactiveTabColor);
        }
    }
}

void FavoriteListViewController::fmButtonTapped() {
    selectTab(CurrentRadioType::fm);
}

void FavoriteListViewController::amButtonTapped() {
    selectTab(CurrentRadioType::am);
}

void FavoriteListViewController::dabButtonTapped() {
    selectTab(CurrentRadioType::dab);
}

void FavoriteListViewController::selectTab(CurrentRadioType band) {
    data_.hapticTap(0.5);
    if (currentTypeSelected == band) {
        return;
    }
    currentTypeSelected = band;
    updateSegmentColors();
    tableview->reloadData();
}

void FavoriteListViewController::dismissTapped() {
    dismiss(false);
}

const QList<ManagedObjectPtr>& FavoriteListViewController::selectedList() const {
    switch (currentTypeSelected) {
        case CurrentRadioType::fm:
            return arrayRadios_FM;
        case CurrentRadioType::am:
            return arrayRadios_AM;
        case CurrentRadioType::dab:
            break;
    }
    return arrayRadios_DAB;
}

int FavoriteListViewController::numberOfRows(TableView*, int) {
    return static_cast<int>(selectedList().size());
}

TableViewCell* FavoriteListViewController::cellForRow(TableView* tableView,
                                                      const IndexPath& indexPath) {
    auto* cell = static_cast<CustomRadioTableViewCell*>(
        tableView->dequeueReusableCell(CustomRadioTableViewCell::kReuseIdentifier, indexPath));
    const QVariant name = selectedList().at(indexPath.row)->value(QStringLiteral("name"));
    cell->nameCell->setText(name.typeId() == QMetaType::QString ? name.toString() : QString());
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

double FavoriteListViewController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

void FavoriteListViewController::didSelectRow(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRow(indexPath, true);
    data_.hapticTap(0.5);
    const RadioObjectPtr station =
        CoreDataShared::stationFromFavorite(selectedList().at(indexPath.row));
    if (delegate != nullptr) {
        delegate->didSelectFavorite(station);
    }
    dismiss(false);
}

}  // namespace vellaro
