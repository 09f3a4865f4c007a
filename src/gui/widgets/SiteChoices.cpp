/*
 * Refills a combo box from the store's saved addresses, sorted if asked, and puts back the edit
 * text that clear() would otherwise wipe.
 */
#include "gui/widgets/SiteChoices.h"

#include "core/io/SortedList.h"
#include "core/site/SiteProfileStore.h"

#include <QComboBox>

namespace SiteChoices {

void refill(QComboBox* box, const SiteProfileStore& profiles, Order order)
{
    std::optional<QStringList> urls = profiles.savedUrls();
    // With no list from the store, the box is left untouched.
    if (!urls)
        return;
    QStringList lines = std::move(*urls);
    if (order == Order::Sorted)
        lines = SortedList::sorted(std::move(lines));
    const QString keep = box->currentText();
    box->clear();
    box->addItems(lines);
    box->setEditText(keep);
}

} // namespace SiteChoices
