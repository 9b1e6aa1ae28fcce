#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vellaro {

// One row's view in a table view; cells are reused as the rows scroll. Its content view
// fills it and holds what the cell shows.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { none, normal };

    explicit TableViewCell(QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const QString& identifier) { reuseIdentifier_ = identifier; }

    QWidget* contentView() const { return contentView_; }

    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);

    // Background colour of the cell and of its content view; an invalid colour (the default)
    // draws nothing.
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    QColor contentBackgroundColor() const { return contentBackground_; }
    void setContentBackgroundColor(const QColor& color);

    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString reuseIdentifier_;
    QWidget* contentView_;
    SelectionStyle selectionStyle_ = SelectionStyle::normal;
    bool selected_ = false;
    QColor background_;
    QColor contentBackground_;
};

}  // namespace vellaro
