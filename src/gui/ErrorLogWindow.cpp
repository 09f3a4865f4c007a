/*
 * Builds the error-log window: a fixed-width list of the log's lines above Clear and Close
 * buttons. showLog appends ErrorLog's lines to the list. Every clear goes through the static
 * clearLog, which empties the log, then the list when a window is given, then tells the user.
 * Close and Escape only hide the window, so the same object and its list outlive each showing.
 */
#include "gui/ErrorLogWindow.h"

#include "core/submission/ErrorLog.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/widgets/FormHelpers.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

void ErrorLogWindow::clearLog(QWidget* parent, ErrorLogWindow* window)
{
    // The log is emptied first, so a throw here leaves the list and the message untouched.
    ErrorLog::clear();
    // The window is null when the log is cleared without one; only the file is emptied then.
    if (window)
        window->m_lines->clear();
    UiServices::instance().showMessage(parent, QStringLiteral("Error Log Cleared"));
}

ErrorLogWindow::ErrorLogWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("errorLogWindow"));
    setWindowTitle(QStringLiteral("Morvex Error Log"));
    resize(572, 365);
    // Centred on its screen at construction; screen() can be null, and then the window keeps its
    // default position.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    auto* layout = new QVBoxLayout(this);
    m_lines = new QListWidget(this);
    m_lines->setObjectName(QStringLiteral("errorLogList"));
    m_lines->setAccessibleName(QStringLiteral("Error log"));
    // The entries align their values in columns ("Error   :", "URL     :").
    m_lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FormHelpers::setHint(m_lines, QStringLiteral("Click the View Error Log Button to see the error log."));
    HelpTopics::set(m_lines, 1017);
    FormHelpers::markFocusAlways(m_lines);
    layout->addWidget(m_lines, 1);
    auto* row = new QHBoxLayout;
    m_clearButton = new QPushButton(QStringLiteral("Clear Error Log"), this);
    m_clearButton->setObjectName(QStringLiteral("clearErrorLogButton"));
    FormHelpers::setHint(m_clearButton, QStringLiteral("Delete Morvex ErrorLog File."));
    HelpTopics::set(m_clearButton, 1017);
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    row->addStretch(1);
    row->addWidget(m_clearButton);
    row->addWidget(m_closeButton);
    layout->addLayout(row);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    FormHelpers::closeOnEscape(this, m_closeButton);
    // Wrapped in guarded, so a failure to rewrite the log shows an error box instead of leaving
    // the slot as an exception.
    connect(m_clearButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { clearLog(); }); });
}

void ErrorLogWindow::showLog()
{
    m_lines->addItems(ErrorLog::lines());
}

void ErrorLogWindow::clearLog()
{
    // The window is both the parent of the message and the window whose list is emptied.
    clearLog(this, this);
}
