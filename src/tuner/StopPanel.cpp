#include "tuner/StopPanel.h"

#include "platform/fonts/Fonts.h"
#include "platform/ui/Button.h"

#include <QLabel>

namespace vellaro {

namespace {

QFont boldFont(int pixels) {
    QFont font = Fonts::named(QStringLiteral("Dosis-Bold"), 0);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

void StopPanel::build(QWidget* panel, const Texts& texts, const std::function<void()>& onStop,
                      const std::function<void()>& onCancel) {
    if (panel == nullptr || panel->findChild<Button*>(texts.stopName)) {
        return;
    }
    const int width = panel->width();
    auto* question = new QLabel(texts.question, panel);
    question->setObjectName(texts.questionName);
    question->setFont(boldFont(22));
    question->setStyleSheet(QStringLiteral("color: #ffb347; background: transparent;"));
    question->setAlignment(Qt::AlignCenter);
    question->setGeometry(10, panel->height() / 2 - 70, width - 20, 40);
    const auto makeButton = [&](const QString& name, const QString& title, int x,
                                const QString& colour) {
        auto* button = new Button(panel);
        button->setObjectName(name);
        button->setTitle(title);
        button->setFont(boldFont(18));
        button->setTitleColor(QColor(colour));
        button->setGeometry(x, panel->height() / 2, width / 2 - 30, 48);
        return button;
    };
    Button* stop =
        makeButton(texts.stopName, QStringLiteral("STOP"), 20, QStringLiteral("#d0281c"));
    Button* cancel = makeButton(texts.cancelName, QStringLiteral("CANCEL"), width / 2 + 10,
                                QStringLiteral("#ffffff"));
    QObject::connect(stop, &QAbstractButton::clicked, panel, onStop);
    QObject::connect(cancel, &QAbstractButton::clicked, panel, onCancel);
}

}  // namespace vellaro
