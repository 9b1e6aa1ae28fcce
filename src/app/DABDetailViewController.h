#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

class QTextEdit;

namespace Ui {
class DABDetailViewController;
}

namespace vellaro {

class AttributedString;

// A page of fixed text on DAB+ radio and how it compares with AM/FM, closed by its OK button.
class DABDetailViewController : public ViewController {
    Q_OBJECT
public:
    explicit DABDetailViewController(QObject* parent = nullptr);
    ~DABDetailViewController() override;

    // Outlet, filled from the interface file.
    QPointer<QTextEdit> textview;

    // The page's text in its regular and bold pieces.
    static AttributedString pageText();

    void okTapped();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPage();

    std::unique_ptr<Ui::DABDetailViewController> ui_;
};

}  // namespace vellaro
