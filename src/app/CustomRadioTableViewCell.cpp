#include "app/CustomRadioTableViewCell.h"

#include "platform/fonts/Fonts.h"
#include "ui_CustomRadioTableViewCell.h"

namespace vellaro {

CustomRadioTableViewCell::CustomRadioTableViewCell(QWidget* parent)
    : TableViewCell(parent), ui_(std::make_unique<Ui::CustomRadioTableViewCell>()) {
    ui_->setupUi(contentView());
    nameCell = ui_->nameCell;
    QFont font = Fonts::named(QStringLiteral("Dosis-Bold"), 0);
    font.setPixelSize(20);
    nameCell->setFont(font);
    // Names come from the store and from peers: never read as markup.
    nameCell->setTextFormat(Qt::PlainText);
    nameCell->setAttribute(Qt::WA_TransparentForMouseEvents);
}

CustomRadioTableViewCell::~CustomRadioTableViewCell() = default;

}  // namespace vellaro
