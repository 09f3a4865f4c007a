#pragma once

#include <QWidget>

#include <QTextBrowser>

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

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QUrl m_page; // the one page this view may load
};

// "HTTP Responses": the last answer of the submission run, rendered, with the
// received text below it. Closing it only hides it.
class Tdebugfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tdebugfrm(QWidget* parent = nullptr);

    ResponseView* HTML1 = nullptr; // renders HTML only: nothing in it runs
    LinesEdit* debuglist = nullptr;
    QPushButton* Button1 = nullptr; // "Close"

    void Button1Click();
};

// The window last opened by the About box's "&Debug"; the one the run feeds.
extern Tdebugfrm* debugfrm;
