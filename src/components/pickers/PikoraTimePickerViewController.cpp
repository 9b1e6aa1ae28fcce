#include "components/pickers/PikoraTimePickerViewController.h"

#include "components/pickers/ScaledFrame.h"
#include "components/wheel/WheelViewController.h"
#include "platform/log/Console.h"
#include "platform/ui/LayoutView.h"

namespace vellaro {

namespace {

QString rectText(const QRect& r) {
    auto number = [](int value) { return QString::number(static_cast<double>(value), 'f', 1); };
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

}  // namespace

PikoraTimePickerViewController::PikoraTimePickerViewController(QObject* parent)
    : PikoraTimePickerViewController(Clock::shared(), parent) {}

PikoraTimePickerViewController::PikoraTimePickerViewController(Clock& clock, QObject* parent)
    : PikoraPicker(clock, parent) {}

PikoraTimePickerViewController::~PikoraTimePickerViewController() = default;

WheelViewController* PikoraTimePickerViewController::makeWheel(
    const QStringList& items, const PikoraThemeAttribute& attribute) {
    auto* wheel = new WheelViewController(this);
    wheel->items = items;
    wheel->cellTextFont = attribute.wheelFont;
    wheel->cellTextColor = attribute.wheelTextColor;
    return wheel;
}

void PikoraTimePickerViewController::viewDidLoad() {
    const PikoraThemeAttribute attribute = theme().attribute();
    is24Format = attribute.is24;

    contentView = new PikoraCardView;
    contentView->setObjectName(QStringLiteral("contentView"));
    contentView->setCornerRadius(3);

    QStringList hours;
    if (attribute.is24) {
        for (int h = 0; h <= 23; ++h) {
            hours << QString::number(h);
        }
    } else {
        for (int h = 1; h <= 12; ++h) {
            hours << QString::number(h);
        }
    }
    hourWheel = makeWheel(hours, attribute);

    QStringList minutes;
    for (int m = 0; m <= 59; ++m) {
        minutes << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    }
    minuteWheel = makeWheel(minutes, attribute);

    const QTime now = clock().now().toLocalTime().time();
    const int hour = now.hour();
    int hourRow = hour;
    if (!attribute.is24) {
        meridianWheel = makeWheel({QStringLiteral("AM"), QStringLiteral("PM")}, attribute);
        meridianWheel->selectedIndexPath = IndexPath{hour >= 12 ? 1 : 0, 0};
        meridianWheel->applySelection();
        const int h = hour % 12 == 0 ? 12 : hour % 12;
        hourRow = h - 1;
    }
    hourWheel->selectedIndexPath = IndexPath{hourRow, 0};
    hourWheel->applySelection();
    minuteWheel->selectedIndexPath = IndexPath{now.minute(), 0};
    minuteWheel->applySelection();
}

void PikoraTimePickerViewController::layoutView() {
    QWidget* root = view();
    Console::log(QStringLiteral("frame: ") + rectText(root->geometry()));
    const double w = root->width();
    const double h = root->height();

    contentScale_ = ScaledFrame::fitting(h, h);
    const ScaledFrame content{QRectF(0, 0, w, h), contentScale_};
    contentView->setGeometry(content.outer());
    hourWheel->view()->setGeometry(content.inner(QRectF(0, 0, w / 2, h)));
    minuteWheel->view()->setGeometry(content.inner(QRectF(w / 2, 0, w / 2, h)));
    // Three rows show: the selected one between its neighbours.
    const double itemHeight = hourWheel->view()->height() / 3.0;
    hourWheel->setItemHeight(itemHeight);
    minuteWheel->setItemHeight(itemHeight);

    if (contentView->parentWidget() == nullptr) {
        contentView->setParent(root);
        hourWheel->view()->setParent(contentView);
        minuteWheel->view()->setParent(contentView);
        addChildViewController(hourWheel);
        addChildViewController(minuteWheel);
        hourWheel->didMoveToParentViewController(this);
        minuteWheel->didMoveToParentViewController(this);
        contentView->show();
        hourWheel->view()->show();
        minuteWheel->view()->show();
    }
}

PikoraTimePickerResult PikoraTimePickerViewController::result() {
    loadViewIfNeeded();
    PikoraTimePickerResult result;
    const bool is24 = is24Format.value_or(false);
    result.hour = hourWheel->selectedIndexPath.row + (is24 ? 0 : 1);
    result.minute = minuteWheel->selectedIndexPath.row;
    result.is24 = is24;
    result.meridian = meridianWheel && meridianWheel->selectedIndexPath.row == 0
                          ? TimeMeridian::am
                          : TimeMeridian::pm;
    return result;
}

void PikoraTimePickerViewController::didTapOkay() {
    if (delegate_ != nullptr) {
        delegate_->timePickerDidSet(this, result());
    }
}

void PikoraTimePickerViewController::didTapCancel() {}

}  // namespace vellaro
