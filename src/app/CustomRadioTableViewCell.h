#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace Ui {
class CustomRadioTableViewCell;
}

namespace vellaro {

// A row of the favourites list: the station's name.
class CustomRadioTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustomRadioTableViewCell(QWidget* parent = nullptr);
    ~CustomRadioTableViewCell() override;

    static inline const QString kReuseIdentifier = QStringLiteral("CustomRadioTableViewCell");

    QPointer<QLabel> nameCell;

private:
    std::unique_ptr<Ui::CustomRadioTableViewCell> ui_;
};

}  // namespace vellaro
