#pragma once

namespace vellaro {

// Told when a wheel column has applied its selected row.
class WheelViewControllerDelegate {
public:
    virtual ~WheelViewControllerDelegate() = default;
    virtual void wheelDidSelectRow(int row) = 0;
};

}  // namespace vellaro
