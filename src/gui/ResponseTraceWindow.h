#pragma once

#include <QStringDecoder>
#include <QTextBrowser>
#include <QWidget>

class QPushButton;
class LinesEdit;

// Shows a received page and nothing it points to: images, style sheets and
// other pages named in an engine's answer are never loaded, so an answer can
// neither read local files into view nor hang the window on one.
class ResponseView : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
    // Renders a long page a piece at a time, each piece a paragraph of its
    // own, so that its memory stays of the order of the page's size.
    void showInPieces(const QString& page);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QUrl m_page; // the one page this view may load
};

// "HTTP Responses": the last answer of the submission run, rendered, with the
// received text below it. Closing it only hides it.
class ResponseTraceWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResponseTraceWindow(QWidget* parent = nullptr);

    // An answer begins: the title names its engine.
    void beginAnswer(const QString& engine);
    // A piece of the answer arrives; its lines are added to the received text.
    void appendAnswer(const QByteArray& piece);
    // The rest of the answer is not shown: the received text says so.
    void noteAnswerCut();
    // The answer has ended: the received text is saved to the file, which is
    // then shown, and the received text is emptied for the next answer.
    void showAnswer(const QString& file);

private:
    ResponseView* m_view = nullptr; // renders HTML only: nothing in it runs
    LinesEdit* m_received = nullptr;
    QPushButton* m_closeButton = nullptr;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};
