#include "platform/ui/AlertController.h"

#include "platform/fonts/Fonts.h"
#include "platform/ui/Device.h"
#include "platform/ui/Images.h"
#include "platform/ui/WrappedLabel.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vellaro {

namespace {

constexpr int kAlertWidth = 290;
constexpr int kPopoverWidth = 320;
constexpr int kArrow = 12;
constexpr int kMargin = 8;

constexpr QSize kActionImageSize(32, 24);

QString buttonStyle(AlertActionStyle style, const QColor& titleColor = QColor()) {
    const QString colour = titleColor.isValid()
                               ? titleColor.name()
                               : QLatin1String(style == AlertActionStyle::destructive ? "#b3261e"
                                                                                      : "#6b4a1c");
    return QStringLiteral(
               "QPushButton { border: none; border-top: 1px solid #d8ccb4; background: transparent;"
               " color: %1; padding: 11px; }"
               "QPushButton:pressed { background: #e7dcc4; }")
        .arg(colour);
}

// A vertical scroll area around a widget, without frame or background.
QScrollArea* scrollingArea(const QString& name, QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turned it on
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The height the area's content needs at a width.
int contentHeight(QScrollArea* area, int width) {
    QWidget* content = area->widget();
    const int forWidth = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    return forWidth > 0 ? forWidth : content->sizeHint().height();
}

// The dimmed backdrop that places the alert's card: centred, at the bottom, or over an anchor.
class AlertBackdrop : public QWidget {
public:
    AlertBackdrop(AlertController* alert, QWidget* card, QWidget* cancelCard,
                  QScrollArea* message, QScrollArea* actions)
        : alert_(alert), card_(card), cancelCard_(cancelCard), message_(message),
          actions_(actions) {}

    // Sizes the card to its content; when it is taller than the room, the message and then
    // the actions scroll.
    void fitCard(int width, int maxHeight) {
        card_->setFixedWidth(width);
        const int actions = contentHeight(actions_, width);
        actions_->setFixedHeight(actions);
        const int message = message_ != nullptr ? contentHeight(message_, width) : 0;
        if (message_ != nullptr) {
            message_->setFixedHeight(message);
        }
        card_->adjustSize();
        int excess = card_->height() - maxHeight;
        if (excess > 0 && message_ != nullptr) {
            const int kept = std::max(std::min(message, 80), message - excess);
            message_->setFixedHeight(kept);
            excess -= message - kept;
        }
        if (excess > 0) {
            actions_->setFixedHeight(std::max(0, actions - excess));
        }
        card_->adjustSize();
    }

    void placeCards() {
        const int width = this->width();
        if (alert_->showsAsPopover()) {
            QWidget* source = alert_->popoverSourceView();
            const QPoint anchorTop = source->mapTo(window(), QPoint(source->width() / 2, 0));
            const QPoint anchor = mapFrom(window(), anchorTop);
            const int cardWidth = std::min(kPopoverWidth, width - 2 * kMargin);
            fitCard(cardWidth, std::max(kMargin, anchor.y() - kArrow - kMargin));
            const int x = std::clamp(anchor.x() - cardWidth / 2, kMargin,
                                     std::max(kMargin, width - cardWidth - kMargin));
            const int y = std::max(kMargin, anchor.y() - kArrow - card_->height());
            card_->move(x, y);
            arrowTip_ = QPoint(std::clamp(anchor.x(), x + kArrow * 2, x + cardWidth - kArrow * 2),
                               y + card_->height() + kArrow);
        } else if (alert_->preferredStyle() == AlertControllerStyle::actionSheet) {
            const int cardWidth = std::min(width - 2 * kMargin, 420);
            const int x = (width - cardWidth) / 2;
            int bottom = height() - kMargin;
            if (cancelCard_ != nullptr) {
                cancelCard_->setFixedWidth(cardWidth);
                cancelCard_->adjustSize();
                cancelCard_->move(x, bottom - cancelCard_->height());
                bottom -= cancelCard_->height() + kMargin;
            }
            fitCard(cardWidth, bottom - 4 * kMargin);
            card_->move(x, bottom - card_->height());
            arrowTip_ = QPoint();
        } else {
            const int cardWidth = std::min(kAlertWidth, width - 2 * kMargin);
            fitCard(cardWidth, height() - 2 * kMargin);
            card_->move((width - cardWidth) / 2, (height() - card_->height()) / 2);
            arrowTip_ = QPoint();
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeCards(); }
    void showEvent(QShowEvent*) override { placeCards(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, alert_->showsAsPopover() ? 60 : 110));
        if (!arrowTip_.isNull()) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath arrow;
            arrow.moveTo(arrowTip_);
            arrow.lineTo(arrowTip_ + QPoint(-kArrow, -kArrow - 1));
            arrow.lineTo(arrowTip_ + QPoint(kArrow, -kArrow - 1));
            arrow.closeSubpath();
            painter.fillPath(arrow, QColor(0xf4, 0xec, 0xdc));
        }
    }

private:
    AlertController* alert_;
    QWidget* card_;
    QWidget* cancelCard_;
    QScrollArea* message_;
    QScrollArea* actions_;
    QPoint arrowTip_;
};

QFrame* makeCard() {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("alertCard"));
    card->setStyleSheet(QStringLiteral(
        "#alertCard { background: #f4ecdc; border-radius: 14px; border: 1px solid #cbbb9c; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->setSpacing(6);
    return card;
}

}  // namespace

AlertController::AlertController(const QString& title, const QString& message,
                                 AlertControllerStyle style, QObject* parent)
    : ViewController(parent), title_(title), message_(message), style_(style) {
    setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
}

void AlertController::addAction(const AlertAction& action) {
    actions_.append(action);
}

bool AlertController::showsAsPopover() const {
    return style_ == AlertControllerStyle::actionSheet && Device::current().isPad() &&
           sourceView_ && sourceView_->window() != nullptr;
}

QWidget* AlertController::loadView() {
    QScrollArea* messageScroll = nullptr;
    QFrame* card = makeCard();
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    const bool sheet = style_ == AlertControllerStyle::actionSheet;
    // The title and the message scroll together when they are taller than the room.
    if (!title_.isEmpty() || !message_.isEmpty()) {
        auto* texts = new QWidget;
        texts->setAutoFillBackground(false);
        auto* textLayout = new QVBoxLayout(texts);
        textLayout->setContentsMargins(0, 0, 0, 0);
        textLayout->setSpacing(6);
        if (!title_.isEmpty()) {
            auto* label = new WrappedLabel(title_);
            label->setObjectName(QStringLiteral("alertTitle"));
            label->setFont(Fonts::named(QStringLiteral("Dosis-Bold"), sheet ? 15 : 18));
            label->setStyleSheet(QStringLiteral("color: #272725; padding: 0 16px;"));
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(false);
            textLayout->addWidget(label);
        }
        if (!message_.isEmpty()) {
            auto* label = new WrappedLabel(message_);
            label->setObjectName(QStringLiteral("alertMessage"));
            label->setFont(Fonts::named(QStringLiteral("Dosis-Medium"), 14));
            label->setStyleSheet(QStringLiteral("color: #4a4740; padding: 0 16px;"));
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(false);
            textLayout->addWidget(label);
        }
        messageScroll = scrollingArea(QStringLiteral("alertMessageArea"), texts);
        layout->addWidget(messageScroll);
    }
    layout->addSpacing(8);
    // The actions scroll when there are more than the window's height holds.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("alertActionList"));
    list->setAutoFillBackground(false);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    QScrollArea* scroll = scrollingArea(QStringLiteral("alertActions"), list);
    layout->addWidget(scroll);

    // Sheets keep their cancel action apart at the bottom (not in a popover).
    QFrame* cancelCard = nullptr;
    const bool separateCancel = sheet && !(Device::current().isPad() && sourceView_);
    for (int i = 0; i < actions_.size(); ++i) {
        const AlertAction& action = actions_.at(i);
        auto* button = new QPushButton(action.title);
        button->setObjectName(QStringLiteral("alertAction"));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(Fonts::named(action.style == AlertActionStyle::cancel
                                         ? QStringLiteral("Dosis-Bold")
                                         : QStringLiteral("Dosis-SemiBold"),
                                     16));
        button->setStyleSheet(buttonStyle(action.style, action.titleColor));
        if (!action.imageName.isEmpty() && Images::exists(action.imageName)) {
            button->setIcon(QIcon(Images::pixmap(action.imageName, kActionImageSize)));
            button->setIconSize(kActionImageSize);
        }
        connect(button, &QPushButton::clicked, this, [this, i] { actionTapped(i); });
        buttons_.append(button);
        if (action.style == AlertActionStyle::cancel && separateCancel) {
            if (cancelCard == nullptr) {
                cancelCard = makeCard();
                cancelCard->layout()->setContentsMargins(0, 0, 0, 0);
            }
            button->setStyleSheet(
                buttonStyle(action.style, action.titleColor)
                    .replace(QStringLiteral("border-top: 1px solid #d8ccb4;"), QString()));
            cancelCard->layout()->addWidget(button);
        } else {
            listLayout->addWidget(button);
        }
    }
    // A popover's cancel action is dismissal by tapping outside; it stays a button here too.
    auto* backdrop = new AlertBackdrop(this, card, cancelCard, messageScroll, scroll);
    card->setParent(backdrop);
    if (cancelCard != nullptr) {
        cancelCard->setParent(backdrop);
    }
    return backdrop;
}

QPushButton* AlertController::buttonForAction(const QString& title) const {
    for (const QPointer<QPushButton>& button : buttons_) {
        if (button && button->text() == title) {
            return button;
        }
    }
    return nullptr;
}

bool AlertController::tapAction(const QString& title) {
    QPushButton* button = buttonForAction(title);
    if (button == nullptr) {
        return false;
    }
    button->click();
    return true;
}

void AlertController::actionTapped(int index) {
    if (handled_ || index < 0 || index >= actions_.size()) {
        return;
    }
    handled_ = true;
    const std::function<void()> handler = actions_.at(index).handler;
    dismiss(true, [handler] {
        if (handler) {
            handler();
        }
    });
}

}  // namespace vellaro
