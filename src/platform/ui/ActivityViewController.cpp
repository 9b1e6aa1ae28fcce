#include "platform/ui/ActivityViewController.h"

#include "platform/fonts/Fonts.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellaro {

ActivityViewController::ActivityViewController(const QString& text, const QUrl& url,
                                               QObject* parent)
    : ViewController(parent), text_(text), url_(url) {
    setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
}

QString ActivityViewController::sharedText() const {
    return url_.isEmpty() ? text_ : text_ + QLatin1Char(' ') + url_.toString();
}

QWidget* ActivityViewController::loadView() {
    auto* backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("shareBackdrop"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setStyleSheet(QStringLiteral("#shareBackdrop { background: rgba(0, 0, 0, 110); }"));
    auto* outer = new QVBoxLayout(backdrop);
    outer->addStretch(1);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("shareCard"));
    card->setMaximumWidth(360);
    card->setStyleSheet(QStringLiteral(
        "#shareCard { background: #f4ecdc; border-radius: 14px; border: 1px solid #cbbb9c; }"
        "QPushButton { border: none; border-top: 1px solid #d8ccb4; background: transparent;"
        " color: #6b4a1c; padding: 11px; }"
        "QPushButton:pressed { background: #e7dcc4; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->setSpacing(6);
    auto* title = new QLabel(text_);
    title->setObjectName(QStringLiteral("shareText"));
    title->setFont(Fonts::named(QStringLiteral("Dosis-Bold"), 18));
    title->setStyleSheet(QStringLiteral("color: #272725; padding: 0 16px;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* address = new QLabel(url_.toString());
    address->setObjectName(QStringLiteral("shareAddress"));
    address->setFont(Fonts::named(QStringLiteral("Dosis-Medium"), 14));
    address->setStyleSheet(QStringLiteral("color: #4a4740; padding: 0 16px;"));
    address->setAlignment(Qt::AlignCenter);
    address->setWordWrap(true);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(address);
    layout->addSpacing(8);
    copyButton_ = new QPushButton(QStringLiteral("Copy"));
    copyButton_->setFont(Fonts::named(QStringLiteral("Dosis-SemiBold"), 16));
    closeButton_ = new QPushButton(QStringLiteral("Close"));
    closeButton_->setFont(Fonts::named(QStringLiteral("Dosis-Bold"), 16));
    for (QPushButton* button : {copyButton_, closeButton_}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(copyButton_, &QPushButton::clicked, this, [this] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(sharedText());
        }
        copyButton_->setText(QStringLiteral("Copied"));
    });
    connect(closeButton_, &QPushButton::clicked, this, [this] { dismiss(true); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 4);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return backdrop;
}

}  // namespace vellaro
