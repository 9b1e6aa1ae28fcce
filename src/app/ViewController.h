#pragma once

#include "platform/bundle/ResourceBundle.h"
#include "platform/ui/ViewController.h"

namespace vellaro::app {

// A developer's screen: when it loads it lists, on the console, the stations of the "radio_CN"
// resource that have neither an FM nor an AM frequency. It changes nothing.
class ViewController : public vellaro::ViewController {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    explicit ViewController(ResourceBundle& bundle, QObject* parent = nullptr);

protected:
    void viewDidLoad() override;

private:
    void checkStationFile();

    ResourceBundle& bundle_;
};

}  // namespace vellaro::app
