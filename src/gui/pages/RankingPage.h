#pragma once

#include <QWidget>

// The Ranking tab.
class RankingPage : public QWidget {
    Q_OBJECT
public:
    explicit RankingPage(QWidget* parent = nullptr);
};
