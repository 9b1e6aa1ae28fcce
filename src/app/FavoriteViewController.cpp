#include "app/FavoriteViewController.h"

namespace vellaro::app {

FavoriteViewController::FavoriteViewController(QObject* parent) : vellaro::ViewController(parent) {}

}  // namespace vellaro::app
