#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;
class MemoEdit;

// "HTTP Responses": the last answer of the submission run, rendered, with the
// received text below it. Closing it only hides it.
class Tdebugfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tdebugfrm(QWidget* parent = nullptr);

    QTextBrowser* HTML1 = nullptr; // renders HTML only: nothing in it runs
    MemoEdit* debuglist = nullptr;
    QPushButton* Button1 = nullptr; // "Close"

    void Button1Click();
};

// The window last opened by the About box's "&Debug"; the one the run feeds.
extern Tdebugfrm* debugfrm;
