#pragma once

#include <QString>
#include <QWidget>

namespace vellaro {

// One item's view in a collection view; cells are reused as the content scrolls.
class CollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const QString& identifier) { reuseIdentifier_ = identifier; }

    // Background colour; an invalid colour (the default) draws nothing.
    void setBackgroundColor(const QColor& color);

    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString reuseIdentifier_;
    QColor background_;
};

}  // namespace vellaro
