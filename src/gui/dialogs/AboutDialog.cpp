/*
 * Builds the About box: a product picture, a bold version line and a row with the web button and a
 * default Close button, in one fixed-size vertical layout. A small debug button is laid over
 * Close, and resizeEvent keeps it centred under Close and raises Close above it after each move.
 * Close accepts the dialog. The debug button and its bare-key shortcut emit tracingRequested, and
 * the web button opens the maker's home page through UiServices; both handlers run inside guarded.
 */
#include "gui/dialogs/AboutDialog.h"

#include "core/settings/BuiltinSettings.h"
#include "gui/Guarded.h"
#include "gui/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About Morvex"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("productPicture"));
    picture->setPixmap(productPicture(QSize(265, 89), devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(QStringLiteral("Morvex"));
    layout->addWidget(picture);
    auto* version = new QLabel(QStringLiteral("Morvex(tm) Version 2.42"), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: navy; font-weight: bold; font-size: 16px;"));
    layout->addWidget(version);
    // The stretch takes any height beyond the content, so the buttons stay at the bottom once the
    // box is grown to its minimum size.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_webButton = new QPushButton(QStringLiteral("Brennmoor Web"), this);
    m_webButton->setObjectName(QStringLiteral("brennmoorWebButton"));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);
    buttons->addWidget(m_webButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    // The size is the layout's natural size, grown to at least 280 by 301. The debug button is
    // never put in a layout, so it plays no part in this size and is placed by hand in
    // resizeEvent.
    setFixedSize(sizeHint().expandedTo(QSize(280, 301)));

    // The small "&Debug" button lies under "Close", which is drawn over it: it
    // is reached only by its accelerator (D or Alt+D) or the Tab key.
    m_debugButton = new QPushButton(QStringLiteral("&Debug"), this);
    m_debugButton->setObjectName(QStringLiteral("debugButton"));
    m_debugButton->setFixedSize(43, 17);
    // Not auto-default, so focusing it with Tab does not take Enter away from Close.
    m_debugButton->setAutoDefault(false);
    // Created after Close, the debug button would be stacked above it; raising Close puts Close
    // back on top.
    m_closeButton->raise();
    // The focus chain runs Close, web, debug, instead of the creation order web, Close, debug.
    setTabOrder(m_closeButton, m_webButton);
    setTabOrder(m_webButton, m_debugButton);
    // The box has no edit field, so its accelerator answers to the bare key
    // as well as to Alt+D.
    auto* bareKey = new QShortcut(QKeySequence(Qt::Key_D), this);
    // animateClick shows a brief press and then emits clicked, so the bare key goes through the
    // same guarded handler as Alt+D.
    connect(bareKey, &QShortcut::activated, m_debugButton, &QPushButton::animateClick);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_debugButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { emit tracingRequested(); }); });
    connect(m_webButton, &QPushButton::clicked, this, [this] {
        guarded(this, [] { UiServices::instance().openUrl(BuiltinSettings::makerUrl() + QStringLiteral("/home.htm")); });
    });
}

// Runs on every size change, including the first fixed sizing, and re-centres the debug button on
// Close's current geometry. Example: Close at 100,200 sized 80 by 24 has its centre at 139,211.
// Subtracting 43/2=21 and 17/2=8 puts the button's top-left at 118,203.
void AboutDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    m_debugButton->move(
        m_closeButton->geometry().center() - QPoint(m_debugButton->width() / 2, m_debugButton->height() / 2));
    // Raised again after each move, so Close stays drawn over the debug button.
    m_closeButton->raise();
}
