#pragma once

#include "platform/ui/IndexPath.h"

#include <QSizeF>

namespace vellaro {

class CollectionView;
class CollectionViewCell;

// Where a collection view gets its items, their cells and their sizes.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSections(CollectionView*) { return 1; }
    virtual int numberOfItems(CollectionView* collectionView, int section) = 0;
    // A cell for the item, usually from dequeueReusableCell().
    virtual CollectionViewCell* cellForItem(CollectionView* collectionView,
                                            const IndexPath& indexPath) = 0;
    virtual QSizeF sizeForItem(CollectionView* collectionView, const IndexPath& indexPath) = 0;
};

}  // namespace vellaro
