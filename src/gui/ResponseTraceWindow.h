#pragma once

#include "core/io/TextFile.h"

#include <QStringDecoder>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace HtmlText {
class VisibleTextMaker;
}

class QPushButton;
class PlainTextView;

// "HTTP Responses": the text of the last answer of the submission run, as a
// reader sees the page, with the received text below it. Closing it only
// hides it. A long page is made into text a part at a time, between other
// events, so the window and the run go on meanwhile.
class ResponseTraceWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResponseTraceWindow(QWidget* parent = nullptr);
    ~ResponseTraceWindow() override;

    // An answer begins: the title names its engine.
    void beginAnswer(const QString& engine);
    // A piece of the answer arrives; its lines are added to the received
    // text, each piece starting a line.
    void appendAnswer(const QByteArray& piece);
    // The rest of the answer is not shown: the received text says so.
    void noteAnswerCut();
    // The answer has ended: the received text is saved to the file, the page
    // it makes is shown, and the received text is emptied for the next answer.
    void showAnswer(const QString& file);

    // About the most characters of a page that one event makes into text.
    static constexpr qsizetype PageSlice = qsizetype{128} * 1024;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Adds the lines of a text, whose line breaks may be LF, CR LF or CR; a
    // break at its end ends its last line.
    void receive(QString lines);
    void makeNextSlice();

    // The page's text only: nothing in it runs or is loaded, and a page of
    // any length costs memory of the order of its size.
    PlainTextView* m_view = nullptr;
    // The received text, lines joined by LF; it starts as one empty line.
    PlainTextView* m_received = nullptr;
    // The received text as the file holds it, made as it arrives, so that
    // the end of a long answer does not make it all at once; empty once an
    // answer has been shown, until the next one arrives.
    TextFile::Pieces m_receivedBytes;
    QPushButton* m_closeButton = nullptr;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    // The page being made into text, while it is; a newer one takes its place.
    QString m_page;
    std::unique_ptr<HtmlText::VisibleTextMaker> m_pageText;
    QTimer m_pageMaker;
};
