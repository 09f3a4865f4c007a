#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Ranking Information": how the ranking check searches each engine, in a
// scrolling text that fills the dialog.
class RankingInformationDialog : public QDialog {
    Q_OBJECT
public:
    explicit RankingInformationDialog(QWidget* parent = nullptr);

protected:
    // Centred on the screen, not on the window that opened it.
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_text = nullptr;
};
