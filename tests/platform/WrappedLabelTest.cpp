#include "platform/ui/WrappedLabel.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QVBoxLayout>

#include <functional>

namespace vellaro {
namespace {

const QString kLong = QStringLiteral(
    "Vellaro does not currently support your country or region. Currently, we are supporting "
    "the following countries and regions:\n- Argentina\n- Austria\n- Australia\n- Azerbaijan\n"
    "- Belgium\n- Bahrain\n- Brunei\n- Bolivia\n- Brazil\n- Belarus\n- Canada\n- Switzerland\n"
    "Please wait for the next update version");

// A remembering label and a plain one, changed alike.
struct Pair {
    WrappedLabel wrapped{kLong};
    QLabel plain{kLong};
    Pair() { plain.setWordWrap(true); }
    void change(const std::function<void(QLabel&)>& how) {
        how(wrapped);
        how(plain);
    }
};

void expectSameSizes(const Pair& pair) {
    EXPECT_EQ(pair.wrapped.sizeHint(), pair.plain.sizeHint());
    EXPECT_EQ(pair.wrapped.minimumSizeHint(), pair.plain.minimumSizeHint());
    for (const int width : {40, 120, 258, 290, 258, 600}) {
        EXPECT_EQ(pair.wrapped.heightForWidth(width), pair.plain.heightForWidth(width)) << width;
    }
}

// The sizes are the label's own, asked once or many times, and they follow every change of
// what they depend on (a stale size is a wrong layout).
TEST(WrappedLabel, MeasuresAsTheLabelDoesAfterEveryChange) {
    Pair pair;
    expectSameSizes(pair);
    expectSameSizes(pair);
    const std::pair<const char*, std::function<void(QLabel&)>> changes[] = {
        {"text", [](QLabel& l) { l.setText(kLong + QStringLiteral("\n- Chile\n- China")); }},
        {"font", [](QLabel& l) { l.setFont(QFont(l.font().family(), 22)); }},
        {"style sheet padding",
         [](QLabel& l) { l.setStyleSheet(QStringLiteral("padding: 0 16px;")); }},
        {"style sheet font", [](QLabel& l) { l.setStyleSheet(QStringLiteral("font-size: 9px;")); }},
        {"margin", [](QLabel& l) { l.setMargin(7); }},
        {"indent", [](QLabel& l) { l.setIndent(30); }},
        {"contents margins", [](QLabel& l) { l.setContentsMargins(3, 9, 12, 1); }},
        {"no wrapping", [](QLabel& l) { l.setWordWrap(false); }},
        {"wrapping again", [](QLabel& l) { l.setWordWrap(true); }},
        {"maximum width", [](QLabel& l) { l.setMaximumWidth(150); }},
        {"short text", [](QLabel& l) { l.setText(QStringLiteral("Short")); }},
    };
    for (const auto& [name, how] : changes) {
        SCOPED_TRACE(name);
        pair.change(how);
        pair.wrapped.ensurePolished();
        pair.plain.ensurePolished();
        expectSameSizes(pair);
    }
}

// In a layout, the label gets the room a plain label gets.
TEST(WrappedLabel, LaysOutLikeTheLabel) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* wrapped = new WrappedLabel(kLong);
    auto* plain = new QLabel(kLong);
    plain->setWordWrap(true);
    layout->addWidget(wrapped);
    layout->addWidget(plain);
    for (const int width : {200, 290, 420}) {
        host.setFixedWidth(width);
        host.adjustSize();
        layout->activate();
        EXPECT_EQ(wrapped->geometry().size(), plain->geometry().size()) << width;
    }
}

}  // namespace
}  // namespace vellaro
