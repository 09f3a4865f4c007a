#include "gui/ErrorLogWindow.h"

#include "gui/Guarded.h"
#include "core/submission/ErrorLog.h"
#include "gui/legacy/submitUnit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tlogview* logview = nullptr;

void clearErrorLog(QWidget* parent, QListWidget* list)
{
    ErrorLog::clear();
    if (list)
        list->clear();
    UiServices::instance().showMessage(parent, QStringLiteral("Error Log Cleared"));
}

Tlogview::Tlogview(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("logview"));
    setWindowTitle(QStringLiteral("Morvex Error Log"));
    resize(572, 365);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    auto* layout = new QVBoxLayout(this);
    lTrace = new QListWidget(this);
    lTrace->setObjectName(QStringLiteral("lTrace"));
    lTrace->setAccessibleName(QStringLiteral("Error log"));
    lTrace->setToolTip(QStringLiteral("Click the View Error Log Button to see the error log."));
    setHelpTopic(lTrace, 1017);
    layout->addWidget(lTrace, 1);
    auto* row = new QHBoxLayout;
    BitBtn8 = new QPushButton(QStringLiteral("Clear Error Log"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn8->setToolTip(QStringLiteral("Delete Morvex ErrorLog File."));
    setHelpTopic(BitBtn8, 1017);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    row->addStretch(1);
    row->addWidget(BitBtn8);
    row->addWidget(BitBtn1);
    layout->addLayout(row);
    connect(BitBtn1, &QPushButton::clicked, this, &Tlogview::BitBtn1Click);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn8Click(); }); });
}

void Tlogview::BitBtn1Click()
{
    hide();
}

void Tlogview::BitBtn8Click()
{
    clearErrorLog(this, lTrace);
}
