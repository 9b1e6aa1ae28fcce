#pragma once

namespace vellaro {

enum class UserInterfaceIdiom { phone = 0, pad = 1 };

// The kind of device the interface is laid out for; set once at start-up.
class Device {
public:
    static Device& current();

    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { idiom_ = idiom; }
    bool isPad() const { return idiom_ == UserInterfaceIdiom::pad; }

private:
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::phone;
};

}  // namespace vellaro
