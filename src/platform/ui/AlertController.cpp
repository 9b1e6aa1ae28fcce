#include "platform/ui/AlertController.h"

#include "platform/fonts/Fonts.h"
#include "platform/ui/Device.h"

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
// Room kept clear above an alert or a sheet, so the screen behind still shows.
constexpr int kTopRoom = 24;

QString buttonStyle(AlertActionStyle style) {
    const char* colour = style == AlertActionStyle::destructive ? "#b3261e" : "#6b4a1c";
    return QStringLiteral(
               "QPushButton { border: none; border-top: 1px solid #d8ccb4; background: transparent;"
               " color: %1; padding: 11px; }"
               "QPushButton:pressed { background: #e7dcc4; }")
        .arg(QLatin1String(colour));
}

// A scroll area without frame or background that is as tall as its content allows.
QScrollArea* makeScroller(QWidget* content) {
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("alertScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    scroller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scroller->setWidget(content);
    return scroller;
}

// The height a scroller's content needs at the card's width.
int contentHeight(QScrollArea* scroller, int width) {
    QWidget* content = scroller->widget();
    QLayout* layout = content->layout();
    return layout != nullptr && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                            : content->sizeHint().height();
}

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

// The dimmed backdrop that places the alert's card: centred, at the bottom, or over an anchor.
// A card taller than the room it has keeps its size by scrolling its texts and its actions.
class AlertBackdrop : public QWidget {
public:
    AlertBackdrop(AlertController* alert, QFrame* card, QScrollArea* texts, QScrollArea* actions,
                  QWidget* cancelCard)
        : alert_(alert), card_(card), texts_(texts), actions_(actions), cancelCard_(cancelCard) {}

    void placeCards() {
        const int width = this->width();
        if (alert_->showsAsPopover()) {
            QWidget* source = alert_->popoverSourceView();
            const QPoint anchorTop = source->mapTo(window(), QPoint(source->width() / 2, 0));
            const QPoint anchor = mapFrom(window(), anchorTop);
            const int cardWidth = std::min(kPopoverWidth, width - 2 * kMargin);
            fitCard(cardWidth, anchor.y() - kArrow - 2 * kMargin);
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
            fitCard(cardWidth, bottom - kTopRoom);
            card_->move(x, bottom - card_->height());
            arrowTip_ = QPoint();
        } else {
            const int cardWidth = std::min(kAlertWidth, width - 2 * kMargin);
            fitCard(cardWidth, height() - 2 * kTopRoom);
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
    // Gives the card its width and at most maxHeight: the texts and the actions keep their
    // natural heights when they fit; otherwise the actions keep up to half the room (all of it
    // they need when the texts are short) and the texts scroll in the rest.
    void fitCard(int cardWidth, int maxHeight) {
        card_->setFixedWidth(cardWidth);
        const QMargins margins = card_->layout()->contentsMargins();
        const int spacing = card_->layout()->spacing();
        const int textsNeed = texts_ != nullptr ? contentHeight(texts_, cardWidth) : 0;
        const int actionsNeed = actions_ != nullptr ? contentHeight(actions_, cardWidth) : 0;
        const int parts = (texts_ != nullptr ? 1 : 0) + (actions_ != nullptr ? 1 : 0);
        const int room = std::max(
            0, maxHeight - margins.top() - margins.bottom() - spacing * std::max(0, parts - 1));
        int textsHeight = textsNeed;
        int actionsHeight = actionsNeed;
        if (textsNeed + actionsNeed > room) {
            actionsHeight = std::min(actionsNeed, std::max(room - textsNeed, room / 2));
            textsHeight = std::max(0, room - actionsHeight);
        }
        if (texts_ != nullptr) {
            texts_->setFixedHeight(textsHeight);
        }
        if (actions_ != nullptr) {
            actions_->setFixedHeight(actionsHeight);
        }
        card_->setFixedHeight(margins.top() + margins.bottom() + textsHeight + actionsHeight +
                              spacing * std::max(0, parts - 1));
    }

    AlertController* alert_;
    QFrame* card_;
    QScrollArea* texts_;
    QScrollArea* actions_;
    QWidget* cancelCard_;
    QPoint arrowTip_;
};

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
    QFrame* card = makeCard();
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    const bool sheet = style_ == AlertControllerStyle::actionSheet;

    QScrollArea* texts = nullptr;
    if (!title_.isEmpty() || !message_.isEmpty()) {
        auto* content = new QWidget;
        auto* textLayout = new QVBoxLayout(content);
        textLayout->setContentsMargins(0, 0, 0, 8);
        textLayout->setSpacing(6);
        if (!title_.isEmpty()) {
            auto* label = new QLabel(title_);
            label->setObjectName(QStringLiteral("alertTitle"));
            label->setFont(Fonts::named(QStringLiteral("Dosis-Bold"), sheet ? 15 : 18));
            label->setStyleSheet(QStringLiteral("color: #272725; padding: 0 16px;"));
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            textLayout->addWidget(label);
        }
        if (!message_.isEmpty()) {
            auto* label = new QLabel(message_);
            label->setObjectName(QStringLiteral("alertMessage"));
            label->setFont(Fonts::named(QStringLiteral("Dosis-Medium"), 14));
            label->setStyleSheet(QStringLiteral("color: #4a4740; padding: 0 16px;"));
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            textLayout->addWidget(label);
        }
        texts = makeScroller(content);
        layout->addWidget(texts);
    }

    // Sheets keep their cancel action apart at the bottom (not in a popover).
    QFrame* cancelCard = nullptr;
    QScrollArea* actionScroller = nullptr;
    QVBoxLayout* actionLayout = nullptr;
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
        button->setStyleSheet(buttonStyle(action.style));
        connect(button, &QPushButton::clicked, this, [this, i] { actionTapped(i); });
        buttons_.append(button);
        if (action.style == AlertActionStyle::cancel && separateCancel) {
            if (cancelCard == nullptr) {
                cancelCard = makeCard();
                cancelCard->layout()->setContentsMargins(0, 0, 0, 0);
            }
            button->setStyleSheet(
                buttonStyle(action.style)
                    .replace(QStringLiteral("border-top: 1px solid #d8ccb4;"), QString()));
            cancelCard->layout()->addWidget(button);
        } else {
            if (actionLayout == nullptr) {
                auto* buttons = new QWidget;
                actionLayout = new QVBoxLayout(buttons);
                actionLayout->setContentsMargins(0, 0, 0, 0);
                actionLayout->setSpacing(0);
                actionScroller = makeScroller(buttons);
                layout->addWidget(actionScroller);
            }
            actionLayout->addWidget(button);
        }
    }
    // A popover's cancel action is dismissal by tapping outside; it stays a button here too.
    auto* backdrop = new AlertBackdrop(this, card, texts, actionScroller, cancelCard);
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
