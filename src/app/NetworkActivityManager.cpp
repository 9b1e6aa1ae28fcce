#include "app/NetworkActivityManager.h"

namespace vellaro::app {

NetworkActivityManager::NetworkActivityManager(QObject* parent) : QObject(parent) {}

}  // namespace vellaro::app
