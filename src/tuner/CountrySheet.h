#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vellaro {

class AlertController;
class DataShared;

// The "Change Radio Country" action sheet: the selectable countries in the catalogue's order
// with their flags, the current one in red, then "Cancel"; anchored at the sender on tablets.
class CountrySheet {
public:
    using Pick = std::function<void(const QString& code)>;

    static AlertController* make(DataShared& data, const QString& currentCode, QWidget* sender,
                                 Pick pick);
};

}  // namespace vellaro
