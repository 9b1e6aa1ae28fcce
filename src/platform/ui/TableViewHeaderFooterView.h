#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vellaro {

// The view above or below a section of a table view. It shows only its background view,
// which fills it.
class TableViewHeaderFooterView : public QWidget {
    Q_OBJECT
public:
    explicit TableViewHeaderFooterView(QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const QString& identifier) { reuseIdentifier_ = identifier; }

    QWidget* backgroundView() const { return background_; }
    // Takes the view as a child.
    void setBackgroundView(QWidget* view);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString reuseIdentifier_;
    QPointer<QWidget> background_;
};

}  // namespace vellaro
