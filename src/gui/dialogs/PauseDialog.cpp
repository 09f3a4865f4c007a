/*
 * Builds a small fixed-size box with a wrapped notice and a default Resume button that accepts it.
 * Because reject also accepts, closing the box by Escape gives the same accepted result as Resume.
 */
#include "gui/dialogs/PauseDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PauseDialog::PauseDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("pauseDialog"));
    setWindowTitle(QStringLiteral("Morvex Paused"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The current submission run is paused.  Press 'Resume' to continue."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_resumeButton = new QPushButton(QStringLiteral("Resume"), this);
    m_resumeButton->setObjectName(QStringLiteral("resumeButton"));
    m_resumeButton->setDefault(true);
    layout->addWidget(m_resumeButton, 0, Qt::AlignHCenter);
    // At least 193 by 81, grown if the wrapped text needs more room.
    setFixedSize(sizeHint().expandedTo(QSize(193, 81)));
    connect(m_resumeButton, &QPushButton::clicked, this, &QDialog::accept);
}
