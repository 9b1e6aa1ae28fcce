#pragma once

namespace vellaro {

class FavoriteListDelegate;
class ViewController;

// What the main screen needs of the application shell above it: the favourites list screen
// and the watch link. The shell installs one; without it those steps do nothing.
class MainScreenShell {
public:
    virtual ~MainScreenShell() = default;

    // A new favourites list reporting to the delegate.
    virtual ViewController* makeFavoriteList(FavoriteListDelegate* delegate) = 0;
    // Sends the stored favourites to the watch.
    virtual void sendFavoriteList() = 0;

    static MainScreenShell* installed();
    static void install(MainScreenShell* shell);
};

}  // namespace vellaro
