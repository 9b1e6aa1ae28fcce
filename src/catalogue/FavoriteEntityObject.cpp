#include "catalogue/FavoriteEntityObject.h"

#include "platform/time/Clock.h"

namespace vellaro {

FavoriteEntityObject::FavoriteEntityObject() : createDate(Clock::shared().now()) {}

}  // namespace vellaro
