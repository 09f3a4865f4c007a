#include "gui/pages/RankingPage.h"

#include "gui/HelpTopics.h"

#include <QVBoxLayout>

RankingPage::RankingPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rankingPage"));
    HelpTopics::set(this, 6000);
    new QVBoxLayout(this);
}
