#include "gui/ResponseTraceWindow.h"

#include "core/io/HtmlText.h"
#include "core/io/TextFile.h"
#include "core/net/HttpClient.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/PlainTextView.h"

#include <QHBoxLayout>
#include <malloc.h>
#include <QPushButton>
#include <QVBoxLayout>

ResponseTraceWindow::ResponseTraceWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("responseTraceWindow"));
    setWindowTitle(QStringLiteral("HTTP Responses"));
    resize(546, 430);
    auto* layout = new QVBoxLayout(this);
    m_view = new PlainTextView(this);
    m_view->setObjectName(QStringLiteral("responseView"));
    m_view->setAccessibleName(QStringLiteral("Response page"));
    layout->addWidget(m_view, 1);
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(67);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    m_received = new PlainTextView(bottom);
    m_received->setObjectName(QStringLiteral("receivedTextEdit"));
    m_received->setAccessibleName(QStringLiteral("Received text"));
    m_receivedBytes.append(QByteArrayLiteral("\r\n")); // the view's one empty line
    m_closeButton = new QPushButton(QStringLiteral("Close"), bottom);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(m_received, 1);
    row->addWidget(m_closeButton);
    layout->addWidget(bottom);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    FormHelpers::closeOnEscape(this, m_closeButton);
    m_pageMaker.setInterval(0);
    connect(&m_pageMaker, &QTimer::timeout, this, &ResponseTraceWindow::makeNextSlice);
}

ResponseTraceWindow::~ResponseTraceWindow() = default;

void ResponseTraceWindow::beginAnswer(const QString& engine)
{
    setWindowTitle(engine);
    // One decoder per answer, so a character split between two pieces of the
    // body still decodes.
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
}

void ResponseTraceWindow::appendAnswer(const QByteArray& piece)
{
    QString decoded = m_decoder.decode(piece);
    if (m_decoder.hasError())
        decoded = TextFile::decode(piece);
    receive(std::move(decoded));
}

void ResponseTraceWindow::noteAnswerCut()
{
    receive(u'\n' + HttpClient::bodyCutNote());
}

void ResponseTraceWindow::receive(QString lines)
{
    if (lines.isEmpty())
        return;
    lines = TextFile::withLfBreaks(std::move(lines));
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    const QByteArray bytes = TextFile::lfLinesBytes(lines);
    // Nothing kept yet: these lines begin the file and the received text.
    const bool first = m_receivedBytes.size() == 0;
    m_receivedBytes.append(first ? TextFile::protectLeadingMark(bytes) : bytes);
    m_received->append(first ? lines : u'\n' + lines);
}

void ResponseTraceWindow::showAnswer(const QString& file)
{
    const QString received = m_received->text();
    // Only the last answer, looked at now: not worth a wait for the disk.
    TextFile::writeAtomicUnflushed(file, m_receivedBytes);
    m_receivedBytes = TextFile::Pieces();
    m_received->setText(QString());
    // An older page still being made is not shown any more.
    m_pageMaker.stop();
    m_pageText.reset();
    m_page = received;
    m_pageText = std::make_unique<HtmlText::VisibleTextMaker>(m_page);
    makeNextSlice();
    if (!m_pageText)
        return;
    // A long page: the rest is made between other events.
    m_view->setText(QString());
    if (isVisible())
        m_pageMaker.start();
}

void ResponseTraceWindow::makeNextSlice()
{
    if (!m_pageText || !m_pageText->advance(PageSlice))
        return;
    m_pageMaker.stop();
    const QString text = m_pageText->take();
    const bool longPage = m_page.size() > PageSlice;
    m_pageText.reset();
    m_page.clear();
    m_view->setText(text);
    // The buffers that a long answer took while it arrived and was made into
    // text lie free between others now; their pages go back to the system
    // instead of staying with the window for as long as it runs.
    if (longPage)
        malloc_trim(0);
}

// A hidden window spends nothing on its page until it is shown again.

void ResponseTraceWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pageText)
        m_pageMaker.start();
}

void ResponseTraceWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pageMaker.stop();
}
