#pragma once

#include "platform/ui/LayoutConstraint.h"
#include "tuner/RadioMainViewControllerBase.h"

#include <memory>
#include <optional>

namespace Ui {
class RadioMainViewController;
}

namespace vellaro {

// The phone main screen.
class RadioMainViewController : public RadioMainViewControllerBase {
    Q_OBJECT
public:
    RadioMainViewController(DataShared& data, PlayerManager& playerManager, UserDefaults& defaults,
                            QObject* parent = nullptr);
    ~RadioMainViewController() override;

    // The one phone main screen of the program, made on first use.
    static RadioMainViewController& shared();

    // Leading inset of the dial area, set by screen size at load.
    std::optional<LayoutConstraint> leadingTuneViewConstraint;

    // The inset for a screen of width w and height h (points).
    static double leadingInsetForScreen(double width, double height);

protected:
    QWidget* loadView() override;
    void applyScreenSizeLayout() override;
    void layoutDial() override;
    void logCountryCount() override;

private:
    // The digits' face and the dial area's leading inset for a screen of that size.
    void applySizeRules(double width, double height);
    void layoutTuneView(double leading);

    std::unique_ptr<Ui::RadioMainViewController> ui_;
};

}  // namespace vellaro
