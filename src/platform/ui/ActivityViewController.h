#pragma once

#include "platform/ui/ViewController.h"

#include <QString>
#include <QUrl>

class QPushButton;

namespace vellaro {

// The share sheet: a small card over the dimmed screen that shows the text and the address
// to share, a button that copies both to the clipboard and one that closes it.
class ActivityViewController : public ViewController {
    Q_OBJECT
public:
    ActivityViewController(const QString& text, const QUrl& url, QObject* parent = nullptr);

    QString text() const { return text_; }
    QUrl url() const { return url_; }
    // What the copy button puts on the clipboard.
    QString sharedText() const;

    QPushButton* copyButton() const { return copyButton_; }
    QPushButton* closeButton() const { return closeButton_; }

protected:
    QWidget* loadView() override;
    bool presentsByFading() const override { return true; }

private:
    QString text_;
    QUrl url_;
    QPushButton* copyButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace vellaro
