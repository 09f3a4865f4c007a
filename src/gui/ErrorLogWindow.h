#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

// "Morvex Error Log": the lines of error.log. Closing it only hides it.
class ErrorLogWindow : public QWidget {
    Q_OBJECT
public:
    explicit ErrorLogWindow(QWidget* parent = nullptr);

    // Shows the log's lines.
    void showLog();
    // Rewrites the log with its heading, empties the list and tells the user.
    void clearLog();

    // Rewrites error.log with its heading, empties the window's list when
    // there is one and tells the user. Throws MorvexError when the log cannot
    // be written, before anything else happens.
    static void clearLog(QWidget* parent, ErrorLogWindow* window);

private:
    QListWidget* m_lines = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
