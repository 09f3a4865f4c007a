#include "gui/ResponseTraceWindow.h"

#include "core/io/ListFile.h"
#include "core/io/TextFile.h"
#include "core/net/HttpClient.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/LinesEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Qt reads a page whole into a tree of its elements, and lays out each
// paragraph whole: each costs many times the text's size at once. A page
// beyond this many characters is rendered a piece at a time, each piece a
// paragraph of its own.
constexpr qsizetype RenderedPiece = qsizetype{64} * 1024;

// Where the piece of page that starts at from ends: after its last tag, or
// its last blank, or else where it is full.
qsizetype pieceEnd(const QString& page, qsizetype from)
{
    const qsizetype limit = std::min(page.size(), from + RenderedPiece);
    if (limit == page.size())
        return limit;
    const QStringView piece = QStringView(page).sliced(from, limit - from);
    for (QChar c : {QChar(u'>'), QChar(u' ')}) {
        const qsizetype at = piece.lastIndexOf(c);
        if (at > 0)
            return from + at + 1;
    }
    return limit;
}

} // namespace

ResponseTraceWindow::ResponseTraceWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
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
    m_received->appendLine(HttpClient::bodyCutNote());
}

void ResponseTraceWindow::showAnswer(const QString& file)
{
    const QStringList lines = m_received->lines();
    ListFile::save(file, lines);
    m_received->clearLines();
    const QString page = lines.join(u'\n');
    if (page.size() <= RenderedPiece) {
        m_view->setSource(QUrl::fromLocalFile(file));
        m_view->reload();
        return;
    }
    m_view->showInPieces(page);
}

void ResponseView::showInPieces(const QString& page)
{
    m_page.clear();
    document()->setUndoRedoEnabled(false);
    document()->clear();
    QTextCursor cursor(document());
    for (qsizetype from = 0; from < page.size();) {
        const qsizetype end = pieceEnd(page, from);
        if (from > 0)
            cursor.insertBlock();
        cursor.insertHtml(page.sliced(from, end - from));
        from = end;
    }
    moveCursor(QTextCursor::Start);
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
