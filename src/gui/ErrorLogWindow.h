#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

// "Morvex Error Log": the lines of error.log. Closing it only hides it.
class Tlogview : public QWidget {
    Q_OBJECT
public:
    explicit Tlogview(QWidget* parent = nullptr);

    QListWidget* lTrace = nullptr;
    QPushButton* BitBtn8 = nullptr; // "Clear Error Log"
    QPushButton* BitBtn1 = nullptr; // "Close"

    void BitBtn1Click();
    void BitBtn8Click();
};

// The viewer opened last; "Clear Error Log" on the Options tab empties its list.
extern Tlogview* logview;

// Rewrites error.log with its heading, empties the list when there is one and
// tells the user. Throws MorvexError when the log cannot be written, before
// anything else happens.
void clearErrorLog(QWidget* parent, QListWidget* list);
