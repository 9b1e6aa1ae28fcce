#pragma once

#include <QLabel>
#include <QMargins>

#include <optional>
#include <vector>

namespace vellaro {

// A word-wrapped plain-text label that remembers the sizes it measured. Qt's label lays its
// whole text out again for every size a layout asks of it, and a layout pass asks many times;
// a long message is laid out once per width here, until the text or its look changes.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Everything the measured sizes depend on.
    struct Inputs {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        int alignment = 0;
        bool wordWrap = false;
        int textFormat = 0;
        int direction = 0;
        QSizePolicy policy;
        QSize maximum;
        bool operator==(const Inputs& other) const = default;
    };
    Inputs inputs() const;
    // Forgets the sizes when what they were measured for has changed.
    void refresh() const;

    mutable std::optional<Inputs> measuredFor_;
    mutable std::optional<QSize> sizeHint_;
    mutable std::optional<QSize> minimumSizeHint_;
    mutable std::vector<std::pair<int, int>> heights_;  // width, height
};

}  // namespace vellaro
