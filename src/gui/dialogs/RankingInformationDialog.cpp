/*
 * Shows the ranking information lines from RankingTexts, joined with newlines, as read-only text.
 * The text fills the dialog with no margins, and the dialog centres itself on its current screen
 * each time it opens.
 */
#include "gui/dialogs/RankingInformationDialog.h"

#include "core/ranking/RankingTexts.h"
#include "gui/HelpTopics.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

RankingInformationDialog::RankingInformationDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rankingInformationDialog"));
    setWindowTitle(RankingTexts::InformationCaption);
    HelpTopics::set(this, 6000);
    auto* layout = new QVBoxLayout(this);
    // With zero margins the text edit reaches the dialog's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("informationText"));
    m_text->setAccessibleName(RankingTexts::InformationCaption);
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setPlainText(RankingTexts::informationLines().join(u'\n'));
    layout->addWidget(m_text);
    resize(RankingTexts::InformationWidth, RankingTexts::InformationHeight);
}

void RankingInformationDialog::showEvent(QShowEvent* event)
{
    // The base event runs first. The move is skipped when no screen is found. For example,
    // available area 1920x1040 at 0,0 (centre 959,519) and a 400x300 dialog (centre 199,149) gives
    // a move to 760,370.
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}
