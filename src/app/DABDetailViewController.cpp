#include "app/DABDetailViewController.h"

#include "platform/fonts/Fonts.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Button.h"
#include "ui_DABDetailViewController.h"

#include <QEvent>
#include <QLabel>
#include <QTextEdit>

#include <algorithm>

namespace vellaro {

namespace {

constexpr int kSideMargin = 20;
constexpr int kMaxTextWidth = 680;
constexpr int kTopMargin = 40;
constexpr int kBottomMargin = 32;
constexpr int kGap = 12;
constexpr int kOkSide = 64;

}  // namespace

DABDetailViewController::DABDetailViewController(QObject* parent) : ViewController(parent) {}

DABDetailViewController::~DABDetailViewController() = default;

AttributedString DABDetailViewController::pageText() {
    AttributedString text;
    text
        .appendRegularText(QStringLiteral(
            "DAB+ radio (Digital Audio Broadcasting Plus) is a digital radio broadcasting "
            "technology that transforms audio into a digital signal for transmission over "
            "digital radio waves. It is an advanced broadcasting system designed to replace "
            "traditional analog radio broadcasting methods using FM/AM waves. DAB+ offers higher "
            "audio quality, a greater number of channels, and additional features compared to "
            "FM/AM radio.\nDAB+ is deployed in various countries around the world as a modern and "
            "efficient alternative to traditional analog radio broadcasting. It offers benefits "
            "in terms of audio quality, spectrum efficiency, and additional features for both "
            "broadcasters and listeners. Keep in mind that the availability and adoption of DAB+ "
            "can vary by region.\n-----------------------------------\n"))
        .appendBoldText(QStringLiteral(
            "Comparision between DAB and AM/FM radio\n1. Audio Quality:\n\u2022 DAB+: "))
        .appendRegularText(QStringLiteral("Provides higher audio quality, often clearer and less "
                                          "susceptible to long-distance signal interference.\n"))
        .appendBoldText(QStringLiteral("\u2022 FM/AM: "))
        .appendRegularText(QStringLiteral("Generally good audio quality, but can be subject to "
                                          "interference depending on signal conditions.\n"))
        .appendBoldText(QStringLiteral("2. Number of Channels:\n\u2022 DAB+: "))
        .appendRegularText(QStringLiteral(
            "Allows for more channels, providing a greater variety of options for listeners.\n"))
        .appendBoldText(QStringLiteral("\u2022 FM/AM: "))
        .appendRegularText(QStringLiteral("Limited in the number of channels compared to DAB+.\n"))
        .appendBoldText(QStringLiteral("3. Noise Resistance:\n\u2022 DAB+: "))
        .appendRegularText(QStringLiteral(
            "Better resistance to noise, minimizing interference from various sources.\n"))
        .appendBoldText(QStringLiteral("\u2022 FM/AM: "))
        .appendRegularText(QStringLiteral(
            "Susceptible to interference depending on signal conditions and external sources."));
    return text;
}

QWidget* DABDetailViewController::loadView() {
    auto* view = new QWidget;
    ui_ = std::make_unique<Ui::DABDetailViewController>();
    ui_->setupUi(view);
    textview = ui_->textview;
    textview->document()->setDocumentMargin(16);
    ui_->titleLabel->setFont(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 22));
    ui_->okButton->setFont(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 20));
    ui_->okButton->setCursor(Qt::PointingHandCursor);
    connect(ui_->okButton, &QAbstractButton::clicked, this, [this] { okTapped(); });
    view->installEventFilter(this);
    return view;
}

void DABDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    pageText().applyTo(textview);
}

void DABDetailViewController::okTapped() {
    dismiss(true);
}

bool DABDetailViewController::eventFilter(QObject* watched, QEvent* event) {
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        layoutPage();
    }
    return ViewController::eventFilter(watched, event);
}

void DABDetailViewController::layoutPage() {
    QWidget* root = view();
    const int width = std::min(root->width() - 2 * kSideMargin, kMaxTextWidth);
    const int left = (root->width() - width) / 2;
    QWidget* mark = ui_->markImage;
    mark->move((root->width() - mark->width()) / 2, kTopMargin);
    const int titleTop = mark->geometry().bottom() + 1 + kGap / 2;
    ui_->titleLabel->setGeometry(left, titleTop, width, ui_->titleLabel->height());
    const int textTop = ui_->titleLabel->geometry().bottom() + 1 + kGap;
    const int okTop = root->height() - kBottomMargin - kOkSide;
    ui_->okButton->setGeometry((root->width() - kOkSide) / 2, okTop, kOkSide, kOkSide);
    textview->setGeometry(left, textTop, std::max(0, width), std::max(0, okTop - kGap - textTop));
}

}  // namespace vellaro
