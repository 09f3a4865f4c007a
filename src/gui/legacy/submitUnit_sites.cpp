// The Sites to Submit list on the Submit tab: the addresses a run walks, added
// by hand from the saved sites or by themselves when the Submit tab is
// entered.

#include "gui/Guarded.h"
#include "gui/widgets/SortedListWidget.h"
#include "core/io/ListFile.h"
#include "gui/dialogs/legacy_loadbatch.h"
#include "gui/dialogs/legacy_savebatch.h"
#include "gui/legacy/submitUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs the site box's enter handler when the focus moves to it from another
// control of the window, not when the window or the box's own drop-down list
// hands the focus back.
class SiteBoxEnter : public QObject {
public:
    explicit SiteBoxEnter(TForm1* form)
        : QObject(form)
        , m_form(form)
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                guarded(m_form, [this] { m_form->sitestosubmitcbEnter(); });
        }
        return false;
    }

private:
    TForm1* m_form;
};

bool inside(const QWidget* w, const QWidget* container)
{
    return w && (w == container || container->isAncestorOf(w));
}

} // namespace

void TForm1::buildSiteListControls()
{
    QWidget* column = submitButtonColumn;
    siestosubmitaddb = addButton(column, "siestosubmitaddb", QStringLiteral("Add"),
        QStringLiteral("Adds the selected site to the list of sites to submit."), QStringLiteral("Add site"), 1045,
        &TForm1::siestosubmitaddbClick);
    TransparentButton1 = addButton(column, "TransparentButton1", QStringLiteral("Remove"),
        QStringLiteral("Removes the selected site from the list of sites to submit."), QStringLiteral("Remove site"),
        1045, &TForm1::sitestosubmitRemovebClick);
    BitBtn9 = addButton(column, "BitBtn9", QStringLiteral("Load List"),
        QStringLiteral("Loads a batch list of sites you have saved."), QStringLiteral("Load batch list"), 1045,
        &TForm1::BitBtn9Click);
    BitBtn10 = addButton(column, "BitBtn10", QStringLiteral("Save List"),
        QStringLiteral("Saves the list of sites to submit as a batch list."), QStringLiteral("Save batch list"), 1045,
        &TForm1::BitBtn10Click);
    // The run's own buttons go below these.
    static_cast<QVBoxLayout*>(column->layout())->addStretch(1);

    sitestosubmitcb->installEventFilter(new SiteBoxEnter(this));
    // Focus coming into the Submit page from another control of this window;
    // coming back from another window or application is no entry.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && old->window() == window() && inside(now, TabSheet3) && !inside(old, TabSheet3))
            guarded(this, [this] { TabSheet3Enter(); });
    });
}

bool TForm1::SiteListed(const QString& address) const
{
    for (int i = 0; i < ListBox4->count(); ++i)
        if (ListBox4->item(i)->text() == address)
            return true;
    return false;
}

void TForm1::TabSheet3Enter()
{
    const QString full = url->text();
    if (!full.isEmpty() && !SiteListed(full) && full != QLatin1String("http://"))
        ListBox4->add(full);
}

void TForm1::siestosubmitaddbClick()
{
    const QString address = sitestosubmitcb->currentText();
    if (!address.isEmpty() && !SiteListed(address))
        ListBox4->add(address);
}

void TForm1::sitestosubmitRemovebClick()
{
    const QList<QListWidgetItem*> selected = ListBox4->selectedItems();
    if (selected.isEmpty()) {
        UiServices::instance().messageBox(this, QStringLiteral("Attention!"),
            QStringLiteral("You must first select an entry."), QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    delete ListBox4->takeItem(ListBox4->row(selected.first()));
    ListBox4->clearSelection();
}

void TForm1::sitestosubmitcbEnter()
{
    const QString urls = BaseDir + QStringLiteral("sites/mvzurls.mvz");
    if (!QFileInfo::exists(urls))
        return;
    const QString keep = sitestosubmitcb->currentText();
    sitestosubmitcb->clear();
    sitestosubmitcb->addItems(ListFile::load(urls));
    sitestosubmitcb->setEditText(keep);
}

void TForm1::BitBtn9Click()
{
    if (!QFileInfo::exists(BaseDir + QStringLiteral("sites/mvzbatch.mvz"))) {
        UiServices::instance().showMessage(this, QStringLiteral("You cannot load a batch list until you save one."));
        return;
    }
    openBatchListLoadDialog();
}

void TForm1::BitBtn10Click()
{
    if (ListBox4->count() == 0) {
        UiServices::instance().showMessage(this, QStringLiteral("Before saving a batch list, you must add items."));
        return;
    }
    openBatchListSaveDialog();
}

void TForm1::openBatchListLoadDialog()
{
    execNameDialog(loadbatch, this);
}

void TForm1::openBatchListSaveDialog()
{
    execNameDialog(savebatch, this);
}
