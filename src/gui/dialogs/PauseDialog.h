#pragma once

#include <QDialog>

class QPushButton;

// "Morvex Paused": holds a submission run until "Resume".
class TPause : public QDialog {
    Q_OBJECT
public:
    explicit TPause(QWidget* parent = nullptr);

    QPushButton* BitBtn1 = nullptr; // "Resume"

    void BitBtn1Click();

protected:
    // Any way of closing the dialog resumes the run properly.
    void reject() override { BitBtn1Click(); }
};

extern TPause* Pause;
