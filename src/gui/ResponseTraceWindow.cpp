#include "gui/ResponseTraceWindow.h"

#include "gui/widgets/LinesEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

Tdebugfrm* debugfrm = nullptr;

Tdebugfrm::Tdebugfrm(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("debugfrm"));
    setWindowTitle(QStringLiteral("HTTP Responses"));
    resize(546, 430);
    auto* layout = new QVBoxLayout(this);
    HTML1 = new ResponseView(this);
    HTML1->setObjectName(QStringLiteral("HTML1"));
    HTML1->setAccessibleName(QStringLiteral("Response page"));
    HTML1->setOpenLinks(false);
    layout->addWidget(HTML1, 1);
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(67);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    debuglist = new LinesEdit(bottom);
    debuglist->setObjectName(QStringLiteral("debuglist"));
    debuglist->setAccessibleName(QStringLiteral("Received text"));
    debuglist->setLines({QString()});
    Button1 = new QPushButton(QStringLiteral("Close"), bottom);
    Button1->setObjectName(QStringLiteral("Button1"));
    row->addWidget(debuglist, 1);
    row->addWidget(Button1);
    layout->addWidget(bottom);
    connect(Button1, &QPushButton::clicked, this, &Tdebugfrm::Button1Click);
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

void Tdebugfrm::Button1Click()
{
    hide();
}
