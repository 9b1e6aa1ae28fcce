#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

class QWidget;

namespace vellaro {

class TableView;
class TableViewCell;

// Where a table view gets its rows and their cells.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfRows(TableView* tableView, int section) = 0;
    // A cell for the row, usually from dequeueReusableCell().
    virtual TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) = 0;
};

// What a table view asks of its delegate beyond its scrolling: heights and section views.
class TableViewDelegate : public ScrollViewDelegate {
public:
    static constexpr double kDefaultRowHeight = 44;

    virtual double heightForRow(TableView*, const IndexPath&) { return kDefaultRowHeight; }
    virtual double heightForHeader(TableView*, int) { return 0; }
    virtual double heightForFooter(TableView*, int) { return 0; }
    // The views above and below the section, or none.
    virtual QWidget* viewForHeader(TableView*, int) { return nullptr; }
    virtual QWidget* viewForFooter(TableView*, int) { return nullptr; }
    // The user tapped the row (it is selected by then).
    virtual void didSelectRow(TableView*, const IndexPath&) {}
};

}  // namespace vellaro
