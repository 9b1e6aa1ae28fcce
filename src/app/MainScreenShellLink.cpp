#include "app/MainScreenShellLink.h"

#include "app/FavoriteListViewController.h"

namespace vellaro {

ViewController* MainScreenShellLink::makeFavoriteList(FavoriteListDelegate* delegate) {
    auto* list = new FavoriteListViewController(data_);
    list->delegate = delegate;
    return list;
}

void MainScreenShellLink::sendFavoriteList() {
    if (sendFavoriteList_) {
        sendFavoriteList_();
    }
}

}  // namespace vellaro
