#pragma once

#include <QDialog>

class QPushButton;

// "Morvex Paused": holds a submission run until "Resume".
class PauseDialog : public QDialog {
    Q_OBJECT
public:
    explicit PauseDialog(QWidget* parent = nullptr);

protected:
    // Any way of closing the dialog resumes the run.
    void reject() override { accept(); }

private:
    QPushButton* m_resumeButton = nullptr;
};
