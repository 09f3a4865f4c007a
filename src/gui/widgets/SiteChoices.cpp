#include "gui/widgets/SiteChoices.h"

#include "core/io/SortedList.h"
#include "core/io/ListFile.h"
#include "core/workspace/Workspace.h"

#include <QComboBox>
#include <QFileInfo>

namespace SiteChoices {

void refill(QComboBox* box, const Workspace& workspace, Order order)
{
    const QString urls = workspace.savedUrlsFile();
    if (!QFileInfo::exists(urls))
        return;
    QStringList lines = ListFile::load(urls);
    if (order == Order::Sorted)
        lines = SortedList::sorted(std::move(lines));
    const QString keep = box->currentText();
    box->clear();
    box->addItems(lines);
    box->setEditText(keep);
}

} // namespace SiteChoices
