#include "tuner/CountrySheet.h"

#include "catalogue/DataShared.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Device.h"
#include "platform/ui/Images.h"

namespace vellaro {

namespace {
const QColor kSystemRed(255, 59, 48);
}

AlertController* CountrySheet::make(DataShared& data, const QString& currentCode, QWidget* sender,
                                    Pick pick) {
    auto* sheet = new AlertController(
        QStringLiteral("Change Radio Country"),
        QStringLiteral("Currently country: ") + data.countryNameForCode(currentCode),
        AlertControllerStyle::actionSheet);
    for (const QString& code : data.arrayCountryCode) {
        AlertAction action{data.countryNameForCode(code), AlertActionStyle::defaultStyle,
                           [pick, code] {
                               if (pick) {
                                   pick(code.toUpper());
                               }
                           }};
        const QString flag = code + QStringLiteral("_X");
        if (Images::exists(flag)) {
            action.imageName = flag;
        }
        if (code == currentCode) {
            action.titleColor = kSystemRed;
        }
        sheet->addAction(action);
    }
    sheet->addAction({QStringLiteral("Cancel"), AlertActionStyle::cancel, nullptr});
    if (Device::current().isPad()) {
        sheet->setPopoverSourceView(sender);
    }
    return sheet;
}

}  // namespace vellaro
