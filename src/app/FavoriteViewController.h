#pragma once

#include "platform/ui/ViewController.h"

namespace vellaro::app {

// An empty screen for favourites; it does only what every screen does.
class FavoriteViewController : public vellaro::ViewController {
    Q_OBJECT
public:
    explicit FavoriteViewController(QObject* parent = nullptr);
};

}  // namespace vellaro::app
