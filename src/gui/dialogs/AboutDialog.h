#pragma once

#include <QDialog>

class QPushButton;

// The About box.
class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);

    QPushButton* BitBtn1 = nullptr; // "Close"
    QPushButton* BitBtn2 = nullptr; // "Brennmoor Web"
    QPushButton* Button1 = nullptr; // "&Debug", hidden under "Close"

    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();

protected:
    void resizeEvent(QResizeEvent* e) override;
};

extern TAbout* About;
