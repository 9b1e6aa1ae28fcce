#pragma once

#include "platform/ui/AlertAction.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class QPushButton;

namespace vellaro {

enum class AlertControllerStyle { alert, actionSheet };

// A message with buttons drawn inside the window over a dimmed screen: an alert in the middle
// or an action sheet at the bottom; on tablets a sheet with an anchor opens as a popover
// above it, its arrow pointing down at the anchor.
class AlertController : public ViewController {
    Q_OBJECT
public:
    AlertController(const QString& title, const QString& message, AlertControllerStyle style,
                    QObject* parent = nullptr);

    QString title() const { return title_; }
    QString message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }

    void addAction(const AlertAction& action);
    const QList<AlertAction>& actions() const { return actions_; }

    // The view a popover points at (its arrow points down at the view's top edge).
    void setPopoverSourceView(QWidget* view) { sourceView_ = view; }
    QWidget* popoverSourceView() const { return sourceView_; }
    bool showsAsPopover() const;

    // Taps the button of the action with this title, as a user would; false when none.
    bool tapAction(const QString& title);
    QPushButton* buttonForAction(const QString& title) const;

protected:
    QWidget* loadView() override;
    bool presentsByFading() const override { return true; }

private:
    void actionTapped(int index);

    QString title_;
    QString message_;
    AlertControllerStyle style_;
    QList<AlertAction> actions_;
    QList<QPointer<QPushButton>> buttons_;
    QPointer<QWidget> sourceView_;
    bool handled_ = false;
};

}  // namespace vellaro
