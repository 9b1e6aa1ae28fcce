#include "components/pickers/PikoraCardPicker.h"

#include "components/pickers/ScaledFrame.h"

#include <cmath>

namespace vellaro {

namespace {

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The font drawn at the card's scale; none keeps the widget's own.
void applyFont(QWidget* widget, const std::optional<QFont>& font, double scale) {
    if (!font) {
        return;
    }
    QFont scaled = *font;
    if (font->pixelSize() > 0) {
        scaled.setPixelSize(std::max(1, static_cast<int>(std::lround(font->pixelSize() * scale))));
    }
    widget->setFont(scaled);
}

}  // namespace

PikoraCardPicker::PikoraCardPicker(QString title, QColor background, Clock& clock, QObject* parent)
    : PikoraPicker(clock, parent), title_(std::move(title)), background_(background) {}

PikoraCardPicker::~PikoraCardPicker() = default;

WheelViewController* PikoraCardPicker::makeWheel(const QStringList& items, int selectedRow) {
    auto* wheel = new WheelViewController(this);
    wheel->delegate = wheelDelegate();
    wheel->items = items;
    wheel->cellTextFont = attribute_.wheelFont;
    wheel->cellTextColor = attribute_.wheelTextColor;
    wheel->selectedIndexPath = IndexPath{selectedRow, 0};
    return wheel;
}

void PikoraCardPicker::viewDidLoad() {
    attribute_ = theme().attribute();
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, background_);
    root->setPalette(palette);
    root->setAutoFillBackground(true);

    contentView = new PikoraCardView;
    contentView->setObjectName(QStringLiteral("contentView"));
    contentView->setBackgroundColor(attribute_.contentViewBackgroundColor);
    contentView->setCornerRadius(3);

    titleLabel = new QLabel(title_);
    titleLabel->setWordWrap(true);
    setTextColor(titleLabel, attribute_.titleTextColor);
    applyFont(titleLabel, attribute_.titleFont, 1.0);

    okayButton = new Button;
    okayButton->setTitle(QStringLiteral("Set"));
    cancelButton = new Button;
    cancelButton->setTitle(QStringLiteral("Cancel"));
    for (Button* button : {okayButton.data(), cancelButton.data()}) {
        button->setTitleColor(attribute_.buttonTextColor);
        applyFont(button, attribute_.buttonFont, 1.0);
    }
    connect(okayButton, &Button::clicked, this, [this] { didTapSet(); });
    connect(cancelButton, &Button::clicked, this, [this] { didTapCancel(); });

    strip1 = new QWidget;
    strip2 = new QWidget;
    strip3 = new QWidget;
    const QColor faint = QColor::fromRgbF(0.5, 0.5, 0.5, 0.2);
    for (auto [strip, color] : {std::pair{strip1.data(), attribute_.stripColor},
                                std::pair{strip2.data(), faint}, std::pair{strip3.data(), faint}}) {
        QPalette stripPalette = strip->palette();
        stripPalette.setColor(QPalette::Window, color);
        strip->setPalette(stripPalette);
        strip->setAutoFillBackground(true);
    }

    today_ = clock().now().toLocalTime().date();
    QStringList months;
    for (int m = 1; m <= 12; ++m) {
        months << toString(*pikoraMonthFromRaw(m));
    }
    monthWheel = makeWheel(months, today_.month() - 1);
    monthWheel->applySelection();
    QStringList years;
    for (int y = today_.year() - 100; y <= today_.year() + 100; ++y) {
        years << QString::number(y);
    }
    yearWheel = makeWheel(years, 100);
    yearWheel->applySelection();
}

int PikoraCardPicker::selectedYear() const {
    return yearWheel->items.value(yearWheel->selectedIndexPath.row).toInt();
}

void PikoraCardPicker::layoutView() {
    QWidget* root = view();
    const double V = root->width();
    const double W = std::min(V - 40, kMaximumCardWidth);

    applyFont(titleLabel, attribute_.titleFont, 1.0);
    const double t = titleLabel->heightForWidth(static_cast<int>(std::max(0.0, W - 40)));
    const QRectF title(20, 20, W - 40, std::max(0.0, t));
    const QRectF s1(0, title.bottom() + 20, W, 2);
    const double columnsTop = s1.bottom() + 20;
    const QList<Column> layoutColumns = columns();
    double total = 0;
    for (const Column& column : layoutColumns) {
        total += column.width;
    }
    total += kColumnGap * std::max<qsizetype>(0, layoutColumns.size() - 1);
    double x = (W - total) / 2;
    QList<QRectF> columnFrames;
    for (const Column& column : layoutColumns) {
        columnFrames.append(QRectF(x, columnsTop, column.width, kColumnHeight));
        x += column.width + kColumnGap;
    }
    const QRectF s2(0, columnsTop + kColumnHeight + 20, s1.width(), 1);
    const QRectF cancel(0, s2.bottom(), W / 2 - 1, 48);
    const QRectF s3(cancel.right(), cancel.top(), 1, 48);
    const QRectF okay(s3.right(), cancel.top(), cancel.width(), 48);
    const double H = okay.bottom();

    card_.frame = QRectF((V - W) / 2, (root->height() - H) / 2, W, H);
    card_.scale = ScaledFrame::fitting(root->height(), H);
    const ScaledFrame card{card_.frame, card_.scale};
    contentView->setGeometry(card.outer());
    applyFont(titleLabel, attribute_.titleFont, card_.scale);
    for (Button* button : {okayButton.data(), cancelButton.data()}) {
        applyFont(button, attribute_.buttonFont, card_.scale);
    }
    titleLabel->setGeometry(card.inner(title));
    strip1->setGeometry(card.inner(s1));
    strip2->setGeometry(card.inner(s2));
    strip3->setGeometry(card.inner(s3));
    cancelButton->setGeometry(card.inner(cancel));
    okayButton->setGeometry(card.inner(okay));
    for (qsizetype i = 0; i < layoutColumns.size(); ++i) {
        WheelViewController* wheel = layoutColumns[i].wheel;
        wheel->view()->setGeometry(card.inner(columnFrames[i]));
        wheel->setItemHeight(kColumnHeight / 3 * card_.scale);
    }

    if (contentView->parentWidget() == nullptr) {
        contentView->setParent(root);
        QList<QWidget*> parts = {titleLabel, strip1, strip2, strip3, okayButton, cancelButton,
                                 monthWheel->view(), yearWheel->view()};
        QList<WheelViewController*> wheels = {monthWheel, yearWheel};
        for (WheelViewController* extra : extraWheels()) {
            parts.append(extra->view());
            wheels.append(extra);
        }
        for (QWidget* part : parts) {
            part->setParent(contentView);
            part->show();
        }
        for (WheelViewController* wheel : wheels) {
            addChildViewController(wheel);
            wheel->didMoveToParentViewController(this);
        }
        contentView->show();
    }
}

}  // namespace vellaro
