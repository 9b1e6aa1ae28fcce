#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace vellaro {

CollectionView::CollectionView(QWidget* parent) : ScrollView(parent) {}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
    dataSource_ = dataSource;
}

void CollectionView::registerCell(const QString& reuseIdentifier, CellFactory factory) {
    factories_.insert(reuseIdentifier, std::move(factory));
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& reuseIdentifier,
                                                        const IndexPath&) {
    QList<CollectionViewCell*>& pool = reusable_[reuseIdentifier];
    if (!pool.isEmpty()) {
        CollectionViewCell* cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = factories_.constFind(reuseIdentifier);
    CollectionViewCell* cell =
        factory != factories_.constEnd() ? (*factory)() : new CollectionViewCell;
    cell->setReuseIdentifier(reuseIdentifier);
    cell->setParent(this);
    return cell;
}

void CollectionView::reloadData() {
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        it.value()->hide();
        reusable_[it.value()->reuseIdentifier()].append(it.value());
    }
    visible_.clear();
    sectionStarts_.clear();
    itemX_.clear();
    itemWidth_.clear();
    itemHeight_.clear();
    double x = 0;
    double height = 0;
    if (dataSource_ != nullptr) {
        const int sections = std::max(0, dataSource_->numberOfSections(this));
        for (int section = 0; section < sections; ++section) {
            sectionStarts_.push_back(static_cast<int>(itemX_.size()));
            const int items = std::max(0, dataSource_->numberOfItems(this, section));
            for (int row = 0; row < items; ++row) {
                const QSizeF size = dataSource_->sizeForItem(this, IndexPath{row, section});
                itemX_.push_back(x);
                itemWidth_.push_back(std::max(0.0, size.width()));
                itemHeight_.push_back(std::max(0.0, size.height()));
                x += std::max(0.0, size.width());
                height = std::max(height, size.height());
            }
        }
    }
    setContentSize(QSizeF(x, height));
    layoutVisibleCells();
}

void CollectionView::reloadData(std::function<void()> completion) {
    reloadData();
    if (completion) {
        QTimer::singleShot(0, this, std::move(completion));
    }
}

int CollectionView::numberOfItems(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    const size_t index = static_cast<size_t>(section);
    const int end = index + 1 < sectionStarts_.size() ? sectionStarts_[index + 1]
                                                      : static_cast<int>(itemX_.size());
    return end - sectionStarts_[index];
}

int CollectionView::flatIndex(const IndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.row >= numberOfItems(indexPath.section)) {
        return -1;
    }
    return sectionStarts_[static_cast<size_t>(indexPath.section)] + indexPath.row;
}

IndexPath CollectionView::indexPathForFlat(int flat) const {
    const auto it = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), flat);
    const int section = static_cast<int>(it - sectionStarts_.begin()) - 1;
    return IndexPath{flat - sectionStarts_[static_cast<size_t>(section)], section};
}

QRectF CollectionView::frameForItem(const IndexPath& indexPath) const {
    const int flat = flatIndex(indexPath);
    if (flat < 0) {
        return QRectF();
    }
    const size_t i = static_cast<size_t>(flat);
    const double y = (contentSize().height() - itemHeight_[i]) / 2;
    return QRectF(itemX_[i], y, itemWidth_[i], itemHeight_[i]);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF& point) const {
    if (itemX_.empty()) {
        return std::nullopt;
    }
    const auto it = std::upper_bound(itemX_.begin(), itemX_.end(), point.x());
    if (it == itemX_.begin()) {
        return std::nullopt;
    }
    const int flat = static_cast<int>(it - itemX_.begin()) - 1;
    const IndexPath path = indexPathForFlat(flat);
    const QRectF frame = frameForItem(path);
    if (point.x() >= frame.right() || point.y() < frame.top() || point.y() >= frame.bottom()) {
        return std::nullopt;
    }
    return path;
}

std::optional<double> CollectionView::centringOffsetX(const IndexPath& indexPath) const {
    const QRectF frame = frameForItem(indexPath);
    if (frame.isNull()) {
        return std::nullopt;
    }
    return std::clamp(frame.center().x() - width() / 2.0, minimumOffsetX(), maximumOffsetX());
}

void CollectionView::scrollToItem(const IndexPath& indexPath, bool animated) {
    if (const std::optional<double> x = centringOffsetX(indexPath)) {
        setContentOffset(QPointF(*x, contentOffset().y()), animated);
    }
}

QList<CollectionViewCell*> CollectionView::visibleCells() const {
    return visible_.values();
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& indexPath) const {
    return visible_.value(flatIndex(indexPath), nullptr);
}

void CollectionView::contentOffsetChanged() {
    layoutVisibleCells();
}

void CollectionView::recycle(int flat) {
    CollectionViewCell* cell = visible_.take(flat);
    if (cell != nullptr) {
        cell->hide();
        reusable_[cell->reuseIdentifier()].append(cell);
    }
}

void CollectionView::layoutVisibleCells() {
    const double left = contentOffset().x();
    const double right = left + width();
    int first = 0;
    int last = -1;
    if (!itemX_.empty() && dataSource_ != nullptr) {
        const auto begin = std::upper_bound(itemX_.begin(), itemX_.end(), left);
        first = std::max(0, static_cast<int>(begin - itemX_.begin()) - 1);
        const auto end = std::lower_bound(itemX_.begin(), itemX_.end(), right);
        last = static_cast<int>(end - itemX_.begin()) - 1;
    }
    const QList<int> shown = visible_.keys();
    for (int flat : shown) {
        if (flat < first || flat > last) {
            recycle(flat);
        }
    }
    for (int flat = first; flat <= last; ++flat) {
        const IndexPath path = indexPathForFlat(flat);
        CollectionViewCell* cell = visible_.value(flat, nullptr);
        if (cell == nullptr) {
            cell = dataSource_->cellForItem(this, path);
            if (cell == nullptr) {
                continue;
            }
            if (cell->parentWidget() != this) {
                cell->setParent(this);
            }
            visible_.insert(flat, cell);
        }
        const QRectF frame = frameForItem(path).translated(-left, 0);
        const double y = (height() - frame.height()) / 2;
        cell->setGeometry(QRectF(frame.x(), y, frame.width(), frame.height()).toAlignedRect());
        cell->show();
    }
}

}  // namespace vellaro
