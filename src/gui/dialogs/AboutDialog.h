#pragma once

#include <QDialog>

class QPushButton;

// The About box. Its small "&Debug" button asks for the engines' answers to
// be traced.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

signals:
    void tracingRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_webButton = nullptr;
    QPushButton* m_debugButton = nullptr;
};
