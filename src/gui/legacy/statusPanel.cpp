/*
 * Builds the Submit tab's status area inside TForm1. A black panel shows captions in column 0 and
 * live labels, seven-segment counters and block gauges beside them. The run's HTTP client and
 * Timer1 are wired to their handlers. The success and failure lists get counters and captions, and
 * the run and report buttons are created with tooltips. Everything is then placed into layouts
 * that must already exist. TabSheet3 must have a QGridLayout and submitButtonColumn a QVBoxLayout,
 * because both are static_cast without a check. Led and Timer1 must already exist too.
 */
#include "gui/widgets/FormHelpers.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/BlinkLabel.h"
#include "gui/widgets/BlockGauge.h"
#include "gui/Guarded.h"
#include "core/net/HttpClient.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/SortedListWidget.h"
#include "gui/widgets/SevenSegmentCounter.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using FormHelpers::named;

QString TForm1::dottedLine()
{
    // The 50-dot string is the placeholder that every value label starts with.
    return QString(50, u'.');
}

void TForm1::buildStatusPanel()
{
    // The black status panel: fixed captions (their spelling included) on the
    // left, live values on the right.
    statuspanel = named(new QFrame(TabSheet3), "statuspanel");
    // Without autoFillBackground the black Window colour would not be painted.
    statuspanel->setAutoFillBackground(true);
    QPalette pal = statuspanel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    statuspanel->setPalette(pal);
    setHelpTopic(statuspanel, 1048);
    auto* grid = new QGridLayout(statuspanel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);

    // Each caption goes in column 0 of the given row.
    auto caption = [&](const char* text, int row) {
        auto* l = new QLabel(QString::fromUtf8(text), statuspanel);
        grid->addWidget(l, row, 0);
        return l;
    };
    // Names, colours and fills the label, then returns it, so a label can be made and placed in
    // one expression.
    auto valueLabel = [&](QLabel* l, const char* objectName, const QColor& colour) {
        named(l, objectName);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        l->setText(dottedLine());
        l->setMinimumWidth(120);
        return l;
    };
    // The member pointer is passed by reference, so the new counter is stored in the member and
    // also returned for placing.
    auto counter = [&](SevenSegmentCounter*& c, const char* objectName) {
        c = named(new SevenSegmentCounter(statuspanel), objectName);
        return c;
    };
    // Each gauge starts empty, at value 0.
    auto gauge = [&](BlockGauge*& g, const char* objectName, const QColor& colour) {
        g = named(new BlockGauge(statuspanel), objectName);
        g->setBlockColor(colour);
        g->setValue(0);
        return g;
    };

    // The run's HTTP client and its time-out.
    HTTP1Client = new HttpClient(this);
    HTTP1Client->setObjectName(QStringLiteral("HTTP1"));
    HTTP1Client->setUserAgent(QStringLiteral("Morvex"));
    // The run's own time-out decides; an empty time-out box waits for ever.
    HTTP1Client->setTimeout(0);
    // The transfer handler gets only the text; the qint64 argument is dropped.
    connect(HTTP1Client, &HttpClient::startTransfer, this, [this] { HTTP1StartTransfer(); });
    connect(HTTP1Client, &HttpClient::transfer, this, [this](qint64, const QByteArray& text) { HTTP1Transfer(text); });
    connect(HTTP1Client, &HttpClient::endTransfer, this, [this] { HTTP1EndTransfer(); });
    // Single-shot, so each start of Timer1 fires once.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });

    caption("Submisstion Status:", 0);
    // The return value is not needed, because statusl is already assigned.
    statusl = new BlinkLabel(statuspanel);
    valueLabel(statusl, "statusl", QColor(0, 255, 0));
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(statusl, 1);
    Led->setParent(statuspanel);
    Led->setBlinking(true); // lit, the lamp blinks in its colour
    statusRow->addWidget(Led);
    // The status text and the lamp share row 0 across columns 1 and 2.
    grid->addLayout(statusRow, 0, 1, 1, 2);

    caption("Submitting Site:", 1);
    beingsubmittedl = valueLabel(new QLabel(statuspanel), "beingsubmittedl", QColor(0, 255, 255));
    // Mouse tracking sends moves to TForm1's event filter even when no button is pressed.
    beingsubmittedl->setMouseTracking(true);
    beingsubmittedl->installEventFilter(this);
    grid->addWidget(beingsubmittedl, 1, 1, 1, 2);

    caption("Current Engine:", 2);
    currentenginel = valueLabel(new QLabel(statuspanel), "currentenginel", QColor(0, 255, 255));
    grid->addWidget(currentenginel, 2, 1, 1, 2);

    // The two dotted labels beside the counts never change.
    caption("Success Count:", 3);
    grid->addWidget(counter(ledn4, "ledn4"), 3, 1);
    grid->addWidget(valueLabel(new QLabel(statuspanel), "successdots", QColor(0, 255, 255)), 3, 2);
    caption("Faliure Count:", 4);
    grid->addWidget(counter(ledn5, "ledn5"), 4, 1);
    grid->addWidget(valueLabel(new QLabel(statuspanel), "failuredots", QColor(0, 255, 255)), 4, 2);

    caption("Engines Completed:", 5);
    grid->addWidget(counter(ledn6, "ledn6"), 5, 1);
    grid->addWidget(gauge(ProgressBar1, "ProgressBar1", Qt::yellow), 5, 2);
    caption("Engines Remaining:", 6);
    grid->addWidget(counter(ledn7, "ledn7"), 6, 1);
    grid->addWidget(gauge(ProgressBar2, "ProgressBar2", QColor(0, 255, 0)), 6, 2);
    // Column 2 takes the spare width, so the gauges and dotted labels stretch.
    grid->setColumnStretch(2, 1);
    // This runs after every panel child exists, so the labels, counters, gauges and Led all get
    // topic 1048. The lists are children of TabSheet3, so they keep their own topics.
    for (QWidget* w : statuspanel->findChildren<QWidget*>())
        setHelpTopic(w, 1048);

    // The success and failure lists, each under its caption with a counter.
    auto listWithCaption = [&](SortedListWidget*& list, const char* objectName, const char* text, const char* hint,
                               SevenSegmentCounter*& count, const char* counterName, int topic) {
        // Each list keeps its entries sorted.
        list = named(new SortedListWidget(TabSheet3), objectName);
        list->setSorted(true);
        list->setToolTip(QString::fromUtf8(hint));
        setHelpTopic(list, topic);
        auto* box = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        count = named(new SevenSegmentCounter(TabSheet3), counterName);
        head->addWidget(count);
        head->addWidget(FormHelpers::labelFor(QString::fromUtf8(text), list, TabSheet3), 1);
        box->addLayout(head);
        box->addWidget(list);
        return box;
    };
    QVBoxLayout* successBox = listWithCaption(successlist, "successlist", "Successful Submissions:",
        "Listing of engines that have been successfully submitted.", ledn2, "ledn2", 1051);
    QVBoxLayout* failedBox = listWithCaption(failedlist, "failedlist", "Failed Submissions:",
        "Listing of engines with unsuccessful submissions. See Error Log for more info.", ledn3, "ledn3", 1018);

    // The run and report buttons.
    auto button = [&](QPushButton*& b, const char* objectName, const char* text, void (TForm1::*handler)()) {
        b = named(new QPushButton(QString::fromUtf8(text), TabSheet3), objectName);
        // The handler is a member pointer, so one helper can wire all four run buttons through
        // guarded.
        connect(b, &QPushButton::clicked, this, [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
        return b;
    };
    button(BitBtn1, "BitBtn1", "Submit!", &TForm1::BitBtn1Click);
    button(BitBtn2, "BitBtn2", "Cancel", &TForm1::BitBtn2Click);
    button(pausebtn, "pausebtn", "Pause", &TForm1::pausebtnClick);
    button(skipbtn, "skipbtn", "Skip", &TForm1::skipbtnClick);
    // The three report buttons get no click connection here.
    BitBtn3 = named(new QPushButton(QStringLiteral("E-Mail"), TabSheet3), "BitBtn3");
    BitBtn13 = named(new QPushButton(QStringLiteral("Text"), TabSheet3), "BitBtn13");
    BitBtn14 = named(new QPushButton(QStringLiteral("HTML"), TabSheet3), "BitBtn14");
    for (auto [b, hint] : {std::pair{BitBtn1, "Submit every listed site to every chosen engine."},
             {BitBtn2, "Cancel the submission run."}, {pausebtn, "Pause the submission run."},
             {skipbtn, "Give up the engine being submitted."}, {BitBtn3, "E-Mail a submission report."},
             {BitBtn13, "Save a text submission report."}, {BitBtn14, "Save an HTML submission report."}})
        b->setToolTip(QString::fromUtf8(hint));
    setRunControls(false);
    // The report buttons wait for a finished run.
    for (QPushButton* b : {BitBtn3, BitBtn13, BitBtn14})
        b->setEnabled(false);

    // Lists in the left column under the queue, the panel in the lower middle,
    // the buttons at the foot of the right-hand column.
    auto* tabGrid = static_cast<QGridLayout*>(TabSheet3->layout());
    // Success goes in row 3 and failure in row 4 of column 0. The panel spans both rows in column
    // 1.
    tabGrid->addLayout(successBox, 3, 0);
    tabGrid->addLayout(failedBox, 4, 0);
    tabGrid->addWidget(statuspanel, 3, 1, 2, 1);
    auto* column = static_cast<QVBoxLayout*>(submitButtonColumn->layout());
    // From top to bottom: the three report buttons, then Submit, Pause, Skip and Cancel.
    for (QPushButton* b : {BitBtn3, BitBtn13, BitBtn14, BitBtn1, pausebtn, skipbtn, BitBtn2})
        column->addWidget(b);
}
