#include "gui/ResponseTraceWindow.h"

#include "core/io/ListFile.h"
#include "core/io/TextFile.h"
#include "gui/Accessibility.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/LinesEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ResponseTraceWindow::ResponseTraceWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    Accessibility::install(); // a window to assistive technology, not a filler
    setObjectName(QStringLiteral("responseTraceWindow"));
    setWindowTitle(QStringLiteral("HTTP Responses"));
    resize(546, 430);
    auto* layout = new QVBoxLayout(this);
    m_view = new ResponseView(this);
    m_view->setObjectName(QStringLiteral("responseView"));
    m_view->setAccessibleName(QStringLiteral("Response page"));
    m_view->setOpenLinks(false);
    layout->addWidget(m_view, 1);
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(67);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    m_received = new LinesEdit(bottom);
    m_received->setObjectName(QStringLiteral("receivedTextEdit"));
    m_received->setAccessibleName(QStringLiteral("Received text"));
    m_received->setLines({QString()});
    m_closeButton = new QPushButton(QStringLiteral("Close"), bottom);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(m_received, 1);
    row->addWidget(m_closeButton);
    layout->addWidget(bottom);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
    FormHelpers::closeOnEscape(this, m_closeButton);
}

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
    m_received->appendLines(TextFile::splitLines(decoded));
}

void ResponseTraceWindow::noteAnswerCut()
{
    m_received->appendLine(QString());
    m_received->appendLine(QStringLiteral("[The answer goes on beyond 4 MB; the rest of it is not shown.]"));
}

void ResponseTraceWindow::showAnswer(const QString& file)
{
    ListFile::save(file, m_received->lines());
    m_view->setSource(QUrl::fromLocalFile(file));
    m_view->reload();
    m_received->clearLines();
}

void ResponseView::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    m_page = name;
    QTextBrowser::doSetSource(name, type);
}

QVariant ResponseView::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource && name == m_page)
        return QTextBrowser::loadResource(type, name);
    return QVariant();
}
