#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vellaro {

class CollectionViewCell;
class CollectionViewDataSource;

// A horizontal row of items (one after another, no spacing, sections in order), of which
// only the visible ones have cells.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    using CellFactory = std::function<CollectionViewCell*()>;

    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    CollectionViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(CollectionViewDataSource* dataSource);

    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    // A free cell of the kind, or a new one.
    CollectionViewCell* dequeueReusableCell(const QString& reuseIdentifier,
                                            const IndexPath& indexPath);

    // Asks the data source again for everything. The completion runs once the new layout
    // is in place, on a later turn of the event loop.
    void reloadData();
    void reloadData(std::function<void()> completion);

    int numberOfSections() const { return static_cast<int>(sectionStarts_.size()); }
    int numberOfItems(int section) const;
    // The item whose frame contains the point (content coordinates).
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF& point) const;
    // The item's frame in content coordinates; empty for an item that does not exist.
    QRectF frameForItem(const IndexPath& indexPath) const;
    // Scrolls so that the item's centre is at the view's horizontal centre (within the
    // offsets the content may take). An item that does not exist is ignored.
    void scrollToItem(const IndexPath& indexPath, bool animated);
    // The content offset x that scrollToItem moves to; none for an item that does not exist.
    std::optional<double> centringOffsetX(const IndexPath& indexPath) const;

    QList<CollectionViewCell*> visibleCells() const;
    CollectionViewCell* cellForItem(const IndexPath& indexPath) const;

protected:
    void contentOffsetChanged() override;

private:
    int flatIndex(const IndexPath& indexPath) const;
    IndexPath indexPathForFlat(int flat) const;
    void layoutVisibleCells();
    void recycle(int flat);

    CollectionViewDataSource* dataSource_ = nullptr;
    QHash<QString, CellFactory> factories_;
    QHash<QString, QList<CollectionViewCell*>> reusable_;
    QMap<int, CollectionViewCell*> visible_;  // by flat item index
    std::vector<int> sectionStarts_;          // flat index of each section's first item
    std::vector<double> itemX_;               // left edge of each item, plus the end
    std::vector<double> itemWidth_;
    std::vector<double> itemHeight_;
};

}  // namespace vellaro
