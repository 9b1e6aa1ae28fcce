#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vellaro {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class TableViewHeaderFooterView;

// A vertical list of rows in one section, in the plain style: the section's header stays at
// the top edge and its footer at the bottom edge while the rows scroll between them. Only the
// visible rows have cells.
class TableView : public ScrollView {
    Q_OBJECT
public:
    using CellFactory = std::function<TableViewCell*()>;
    using HeaderFooterFactory = std::function<TableViewHeaderFooterView*()>;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDelegate* delegate() const { return tableDelegate_; }
    void setDelegate(TableViewDelegate* delegate);

    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    void registerHeaderFooter(const QString& reuseIdentifier, HeaderFooterFactory factory);
    // A free cell of the kind, or a new one; none for a kind never registered.
    TableViewCell* dequeueReusableCell(const QString& reuseIdentifier, const IndexPath& indexPath);
    TableViewHeaderFooterView* dequeueReusableHeaderFooterView(const QString& reuseIdentifier);

    // A view below the section (its height is its own); the table takes it.
    QWidget* tableFooterView() const { return tableFooter_; }
    void setTableFooterView(QWidget* view);

    // Asks the data source and the delegate again for everything.
    void reloadData();

    int numberOfRows(int section = 0) const;
    // The row whose frame contains the point (content coordinates).
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& point) const;
    // The row's frame in content coordinates; empty for a row that does not exist.
    QRectF rectForRow(const IndexPath& indexPath) const;
    // Scrolls so that the row's top meets the bottom of the floating header (within the
    // offsets the content may take). A row that does not exist is ignored.
    void scrollToRowAtTop(const IndexPath& indexPath, bool animated);

    QList<TableViewCell*> visibleCells() const;
    std::vector<int> visibleRows() const;
    TableViewCell* cellForRow(const IndexPath& indexPath) const;
    QWidget* headerView() const { return header_; }
    QWidget* footerView() const { return footer_; }

    // A tap on a row (a press and release that moved no content) selects it and tells the
    // delegate; controls in a cell keep their own taps.
    void tapRow(const IndexPath& indexPath);
    void selectRow(const IndexPath& indexPath);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

protected:
    void contentOffsetChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutVisible();
    void recycle(int row);
    void placeSectionViews();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    QHash<QString, CellFactory> cellFactories_;
    QHash<QString, HeaderFooterFactory> headerFooterFactories_;
    QHash<QString, QList<TableViewCell*>> reusable_;
    QMap<int, TableViewCell*> visible_;
    std::vector<double> rowTop_;  // top of each row, plus the end of the last
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    QPointer<QWidget> header_;
    QPointer<QWidget> footer_;
    QPointer<QWidget> tableFooter_;
    std::optional<IndexPath> selected_;
    std::optional<QPointF> pressedAt_;
};

}  // namespace vellaro
