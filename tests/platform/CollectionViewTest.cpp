#include "support/Eventually.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace vellaro {
namespace {

// A dial-like strip: 10-point items, the view 300 wide, insets of half the view.
class Strip : public CollectionViewDataSource, public ScrollViewDelegate {
public:
    explicit Strip(int items) : items_(items) {
        view.resize(300, 60);
        view.setDataSource(this);
        view.setDelegate(this);
        view.setContentInset(EdgeInsets{0, 150, 0, 150});
        view.registerCell(QStringLiteral("tick"), [] { return new CollectionViewCell; });
        view.reloadData();
        view.show();
    }

    int numberOfItems(CollectionView*, int) override { return items_; }
    CollectionViewCell* cellForItem(CollectionView* cv, const IndexPath& path) override {
        ++cellRequests;
        return cv->dequeueReusableCell(QStringLiteral("tick"), path);
    }
    QSizeF sizeForItem(CollectionView* cv, const IndexPath&) override {
        return QSizeF(10, cv->height());
    }

    void scrollViewDidScroll(ScrollView* s) override {
        ++didScroll;
        draggingSeen.push_back(s->isDragging());
    }
    void scrollViewWillBeginDragging(ScrollView*) override {
        events.push_back("willBeginDragging");
    }
    void scrollViewDidEndDragging(ScrollView* s, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
        draggingAtEnd = s->isDragging();
    }
    void scrollViewDidEndDecelerating(ScrollView*) override {
        events.push_back("didEndDecelerating");
    }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override {
        events.push_back("didEndScrollingAnimation");
    }

    int items_;
    CollectionView view;
    int didScroll = 0;
    int cellRequests = 0;
    bool draggingAtEnd = true;
    std::vector<bool> draggingSeen;
    std::vector<std::string> events;
};

// Drags with the left button: press, several slow moves, pause, release.
void slowDrag(QWidget* w, QPoint from, int dx) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(w, from + QPoint(dx * i / steps, 0));
        QTest::qWait(20);
    }
    QTest::qWait(300);  // hold still so the release carries no speed
    QTest::mouseMove(w, from + QPoint(dx, 0), 20);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(dx, 0), 20);
}

TEST(CollectionView, LaysOutOnlyVisibleItemsAndFindsItemsAtPoints) {
    Strip strip(1181);
    EXPECT_EQ(strip.view.numberOfItems(0), 1181);
    EXPECT_DOUBLE_EQ(strip.view.contentSize().width(), 11810);
    EXPECT_LE(strip.view.visibleCells().size(), 32);
    EXPECT_EQ(strip.view.indexPathForItemAtPoint(QPointF(0, 0))->row, 0);
    EXPECT_EQ(strip.view.indexPathForItemAtPoint(QPointF(4705, 0))->row, 470);
    EXPECT_FALSE(strip.view.indexPathForItemAtPoint(QPointF(-1, 0)));
    EXPECT_FALSE(strip.view.indexPathForItemAtPoint(QPointF(11810, 0)));
    EXPECT_TRUE(strip.view.frameForItem(IndexPath{1181, 0}).isNull());
}

TEST(CollectionView, ScrollToItemCentresItAndReportsTheAnimationEnd) {
    Strip strip(277);
    strip.view.scrollToItem(IndexPath{70, 0}, false);
    EXPECT_DOUBLE_EQ(strip.view.contentOffset().x(), 705 - 150);
    strip.view.scrollToItem(IndexPath{0, 0}, true);
    ASSERT_EVENTUALLY_EQ(strip.view.contentOffset().x(), -145.0);
    ASSERT_EVENTUALLY(!strip.events.empty());
    EXPECT_EQ(strip.events.back(), "didEndScrollingAnimation");
    for (bool dragging : strip.draggingSeen) {
        EXPECT_FALSE(dragging);
    }
    strip.view.scrollToItem(IndexPath{500, 0}, false);  // no such item
    EXPECT_DOUBLE_EQ(strip.view.contentOffset().x(), -145.0);
}

TEST(CollectionView, ReloadCompletionRunsAfterTheNewLayout) {
    Strip strip(10);
    strip.items_ = 1181;
    bool called = false;
    strip.view.reloadData([&] {
        called = true;
        EXPECT_EQ(strip.view.numberOfItems(0), 1181);
    });
    EXPECT_FALSE(called);
    ASSERT_EVENTUALLY(called);
}

TEST(CollectionView, SlowMouseDragMovesContentAndEndsWithoutDeceleration) {
    Strip strip(1181);
    strip.view.setContentOffset(QPointF(1000, 0));
    strip.didScroll = 0;
    strip.draggingSeen.clear();
    slowDrag(&strip.view, QPoint(200, 30), -150);
    EXPECT_GT(strip.didScroll, 3);
    EXPECT_NEAR(strip.view.contentOffset().x(), 1150, 25);
    ASSERT_GE(strip.events.size(), 2u);
    EXPECT_EQ(strip.events.front(), "willBeginDragging");
    EXPECT_EQ(strip.events.back(), "didEndDragging");
    EXPECT_FALSE(strip.draggingAtEnd);
    EXPECT_FALSE(strip.view.isDragging());
    EXPECT_TRUE(std::count(strip.draggingSeen.begin(), strip.draggingSeen.end(), true) > 0);
}

TEST(CollectionView, FlickDeceleratesAndReportsItsEnd) {
    Strip strip(1181);
    strip.view.setContentOffset(QPointF(3000, 0));
    QTest::mousePress(&strip.view, Qt::LeftButton, {}, QPoint(250, 30));
    for (int i = 1; i <= 6; ++i) {
        QTest::mouseMove(&strip.view, QPoint(250 - 35 * i, 30));
        QTest::qWait(10);
    }
    QTest::mouseRelease(&strip.view, Qt::LeftButton, {}, QPoint(40, 30), 5);
    ASSERT_EVENTUALLY_WITHIN(!strip.events.empty() && strip.events.back() == "didEndDecelerating",
                             8000);
    EXPECT_NE(std::find(strip.events.begin(), strip.events.end(), "didEndDragging+decelerate"),
              strip.events.end());
    EXPECT_GT(strip.view.contentOffset().x(), 3000 + 210);
    EXPECT_FALSE(strip.view.isDragging());
    EXPECT_FALSE(strip.view.isDecelerating());
}

TEST(CollectionView, UserCannotDragBeyondTheInsets) {
    Strip strip(100);
    strip.view.setContentOffset(QPointF(-145, 0));
    slowDrag(&strip.view, QPoint(50, 30), 200);
    ASSERT_EVENTUALLY_EQ_WITHIN(strip.view.contentOffset().x(), -150.0, 5000);
}

}  // namespace
}  // namespace vellaro
