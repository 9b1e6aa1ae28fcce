#include "platform/ui/TableView.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewHeaderFooterView.h"

#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace vellaro {

TableView::TableView(QWidget* parent) : ScrollView(parent) {
    setScrollAxis(Qt::Vertical);
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::registerCell(const QString& reuseIdentifier, CellFactory factory) {
    cellFactories_.insert(reuseIdentifier, std::move(factory));
}

void TableView::registerHeaderFooter(const QString& reuseIdentifier, HeaderFooterFactory factory) {
    headerFooterFactories_.insert(reuseIdentifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier, const IndexPath&) {
    QList<TableViewCell*>& pool = reusable_[reuseIdentifier];
    if (!pool.isEmpty()) {
        TableViewCell* cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = cellFactories_.constFind(reuseIdentifier);
    if (factory == cellFactories_.constEnd()) {
        return nullptr;
    }
    TableViewCell* cell = (*factory)();
    cell->setReuseIdentifier(reuseIdentifier);
    cell->setParent(this);
    return cell;
}

TableViewHeaderFooterView* TableView::dequeueReusableHeaderFooterView(
    const QString& reuseIdentifier) {
    const auto factory = headerFooterFactories_.constFind(reuseIdentifier);
    if (factory == headerFooterFactories_.constEnd()) {
        return nullptr;
    }
    // Header and footer are taken afresh on each reload; the old ones go then.
    TableViewHeaderFooterView* view = (*factory)();
    view->setReuseIdentifier(reuseIdentifier);
    return view;
}

void TableView::setTableFooterView(QWidget* view) {
    if (tableFooter_ && tableFooter_ != view) {
        delete tableFooter_.data();
    }
    tableFooter_ = view;
    if (view != nullptr) {
        view->setParent(this);
        view->show();
    }
    reloadData();
}

void TableView::reloadData() {
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        it.value()->hide();
        reusable_[it.value()->reuseIdentifier()].append(it.value());
    }
    visible_.clear();
    rowTop_.clear();
    for (QPointer<QWidget>* view : {&header_, &footer_}) {
        if (*view) {
            view->data()->deleteLater();
            view->data()->hide();
        }
        *view = nullptr;
    }
    headerHeight_ = 0;
    footerHeight_ = 0;
    double y = 0;
    if (dataSource_ != nullptr) {
        if (tableDelegate_ != nullptr) {
            headerHeight_ = std::max(0.0, tableDelegate_->heightForHeader(this, 0));
            footerHeight_ = std::max(0.0, tableDelegate_->heightForFooter(this, 0));
            header_ = tableDelegate_->viewForHeader(this, 0);
            footer_ = tableDelegate_->viewForFooter(this, 0);
        }
        y = headerHeight_;
        const int rows = std::max(0, dataSource_->numberOfRows(this, 0));
        for (int row = 0; row < rows; ++row) {
            rowTop_.push_back(y);
            const double height = tableDelegate_ != nullptr
                                      ? tableDelegate_->heightForRow(this, IndexPath{row, 0})
                                      : TableViewDelegate::kDefaultRowHeight;
            y += std::max(0.0, height);
        }
        rowTop_.push_back(y);
        y += footerHeight_;
    }
    for (QWidget* view : {header_.data(), footer_.data()}) {
        if (view != nullptr) {
            view->setParent(this);
            view->show();
        }
    }
    if (tableFooter_) {
        y += tableFooter_->height();
    }
    setContentSize(QSizeF(width(), y));
    layoutVisible();
}

int TableView::numberOfRows(int section) const {
    if (section != 0 || rowTop_.empty()) {
        return 0;
    }
    return static_cast<int>(rowTop_.size()) - 1;
}

QRectF TableView::rectForRow(const IndexPath& indexPath) const {
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= numberOfRows()) {
        return QRectF();
    }
    const size_t i = static_cast<size_t>(indexPath.row);
    return QRectF(0, rowTop_[i], width(), rowTop_[i + 1] - rowTop_[i]);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& point) const {
    const int rows = numberOfRows();
    if (rows == 0 || point.x() < 0 || point.x() >= width()) {
        return std::nullopt;
    }
    const auto end = rowTop_.begin() + rows;
    const auto it = std::upper_bound(rowTop_.begin(), end + 1, point.y());
    const int row = static_cast<int>(it - rowTop_.begin()) - 1;
    if (row < 0 || row >= rows) {
        return std::nullopt;
    }
    return IndexPath{row, 0};
}

void TableView::scrollToRowAtTop(const IndexPath& indexPath, bool animated) {
    const QRectF frame = rectForRow(indexPath);
    if (frame.isNull()) {
        return;
    }
    const double y = std::clamp(frame.top() - headerHeight_, minimumOffsetY(), maximumOffsetY());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

QList<TableViewCell*> TableView::visibleCells() const {
    return visible_.values();
}

std::vector<int> TableView::visibleRows() const {
    const QList<int> rows = visible_.keys();
    return std::vector<int>(rows.begin(), rows.end());
}

TableViewCell* TableView::cellForRow(const IndexPath& indexPath) const {
    if (indexPath.section != 0) {
        return nullptr;
    }
    return visible_.value(indexPath.row, nullptr);
}

void TableView::selectRow(const IndexPath& indexPath) {
    if (selected_ && *selected_ != indexPath) {
        deselectRow(*selected_, false);
    }
    if (indexPath.row < 0 || indexPath.row >= numberOfRows()) {
        return;
    }
    selected_ = indexPath;
    if (TableViewCell* cell = cellForRow(indexPath)) {
        cell->setSelected(true, false);
    }
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
    if (TableViewCell* cell = cellForRow(indexPath)) {
        cell->setSelected(false, animated);
    }
    if (selected_ == indexPath) {
        selected_.reset();
    }
}

void TableView::tapRow(const IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= numberOfRows()) {
        return;
    }
    selectRow(indexPath);
    if (tableDelegate_ != nullptr) {
        tableDelegate_->didSelectRow(this, indexPath);
    }
}

void TableView::mousePressEvent(QMouseEvent* event) {
    const bool wasMoving = isDecelerating();
    ScrollView::mousePressEvent(event);
    pressedAt_.reset();
    if (event->button() == Qt::LeftButton && !wasMoving) {
        pressedAt_ = event->position();
    }
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<QPointF> pressedAt = pressedAt_;
    pressedAt_.reset();
    const bool moved = isDragging();
    QPointer<TableView> self(this);
    ScrollView::mouseReleaseEvent(event);
    if (!self || event->button() != Qt::LeftButton || !pressedAt || moved ||
        (event->position() - *pressedAt).manhattanLength() > 8) {
        return;
    }
    if (const auto row = indexPathForRowAtPoint(event->position() + contentOffset())) {
        tapRow(*row);
    }
}

void TableView::contentOffsetChanged() {
    layoutVisible();
}

void TableView::recycle(int row) {
    TableViewCell* cell = visible_.take(row);
    if (cell != nullptr) {
        cell->hide();
        reusable_[cell->reuseIdentifier()].append(cell);
    }
}

void TableView::layoutVisible() {
    const double top = contentOffset().y();
    const double bottom = top + height();
    const int rows = numberOfRows();
    int first = 0;
    int last = -1;
    if (rows > 0 && dataSource_ != nullptr) {
        const auto end = rowTop_.begin() + rows;
        const auto begin = std::upper_bound(rowTop_.begin(), end, top);
        first = std::max(0, static_cast<int>(begin - rowTop_.begin()) - 1);
        const auto stop = std::lower_bound(rowTop_.begin(), end, bottom);
        last = static_cast<int>(stop - rowTop_.begin()) - 1;
        // Rows without height show nothing.
        while (first <= last && rowTop_[static_cast<size_t>(first) + 1] <= top) {
            ++first;
        }
    }
    const QList<int> shown = visible_.keys();
    for (int row : shown) {
        if (row < first || row > last) {
            recycle(row);
        }
    }
    for (int row = first; row <= last; ++row) {
        TableViewCell* cell = visible_.value(row, nullptr);
        if (cell == nullptr) {
            cell = dataSource_->cellForRow(this, IndexPath{row, 0});
            if (cell == nullptr) {
                continue;
            }
            if (cell->parentWidget() != this) {
                cell->setParent(this);
            }
            visible_.insert(row, cell);
        }
        const QRectF frame = rectForRow(IndexPath{row, 0}).translated(0, -top);
        cell->setGeometry(frame.toAlignedRect());
        cell->show();
    }
    placeSectionViews();
}

void TableView::placeSectionViews() {
    const double top = contentOffset().y();
    const double sectionEnd = rowTop_.empty() ? 0 : rowTop_.back() + footerHeight_;
    if (header_) {
        const double y = std::clamp(top, 0.0, std::max(0.0, sectionEnd - headerHeight_));
        header_->setGeometry(QRectF(0, y - top, width(), headerHeight_).toAlignedRect());
        header_->raise();
    }
    if (footer_) {
        const double lowest = rowTop_.empty() ? headerHeight_ : rowTop_.front();
        const double y =
            std::max(lowest, std::min(sectionEnd - footerHeight_, top + height() - footerHeight_));
        footer_->setGeometry(QRectF(0, y - top, width(), footerHeight_).toAlignedRect());
        footer_->raise();
    }
    if (tableFooter_) {
        tableFooter_->setGeometry(
            QRectF(0, sectionEnd - top, width(), tableFooter_->height()).toAlignedRect());
    }
}

}  // namespace vellaro
