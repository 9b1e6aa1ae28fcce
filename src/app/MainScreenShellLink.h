#pragma once

#include "tuner/MainScreenShell.h"

#include <functional>

namespace vellaro {

class DataShared;

// The application shell as the main screen reaches it: the favourites list screen and the
// watch link.
class MainScreenShellLink : public MainScreenShell {
public:
    MainScreenShellLink(DataShared& data, std::function<void()> sendFavoriteList)
        : data_(data), sendFavoriteList_(std::move(sendFavoriteList)) {}

    ViewController* makeFavoriteList(FavoriteListDelegate* delegate) override;
    void sendFavoriteList() override;

private:
    DataShared& data_;
    std::function<void()> sendFavoriteList_;
};

}  // namespace vellaro
