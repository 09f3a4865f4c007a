#pragma once

#include "core/site/SiteRecord.h"

#include <QString>
#include <QStringList>

// What the submission reports and the submission mail are made from: the
// run's times and lists, and the site's fields and the Options report texts
// as they stand when the report is made. The window fills it from its
// controls at that moment; nothing in it is kept between reports.
struct RunSummary {
    QString started; // time the run started, as its long-time text
    QString completed; // time the last site's engines were done, same form
    QString currentEngine; // the engine submitted last
    QStringList successes; // the success list's items, in list order
    QStringList failures; // the failure list's items, in list order
    SiteRecord site; // the Site Data fields (e-mail: the automatic mail's recipient)
    QString fullUrl; // the site's full address: scheme and address
    QString descriptionLine; // the description as the last request sent it
    QString reportName; // Options "Name on Reports:"
    QString reportUrl; // Options "URL on Reports:"

    qsizetype engineTotal() const { return successes.size() + failures.size(); }

    bool operator==(const RunSummary&) const = default;
};
