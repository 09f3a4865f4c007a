#pragma once

#include <QWidget>

class QComboBox;
class QRadioButton;
class Workspace;

// The Search tab: a site or words to look for, and the engine to ask.
class SearchPage : public QWidget {
    Q_OBJECT
public:
    explicit SearchPage(const Workspace& workspace, QWidget* parent = nullptr);

    // The site choices afresh from the saved addresses; the text typed stays.
    void refillSites();
    // The engine chosen at start.
    void chooseFirstEngine();

private:
    const Workspace& m_workspace;
    QComboBox* m_searchBox = nullptr;
    QRadioButton* m_infoseekButton = nullptr;
};
