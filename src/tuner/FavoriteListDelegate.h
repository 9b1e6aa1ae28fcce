#pragma once

#include "catalogue/RadioObject.h"

namespace vellaro {

// Hears which favourite the user picked in the favourites list.
class FavoriteListDelegate {
public:
    virtual ~FavoriteListDelegate() = default;

    virtual void didSelectFavorite(const RadioObjectPtr& station) = 0;
};

}  // namespace vellaro
