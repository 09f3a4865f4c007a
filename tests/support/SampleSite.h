#pragma once

#include "core/site/SiteRecord.h"
#include "support/TestEnv.h"

// A site with every field filled; tag tells sites apart.
inline SiteRecord sampleRecord(const QString& tag = "1")
{
    SiteRecord r;
    r.forward = "https://";
    r.url = "www.shop" + tag + ".example";
    r.title = "Title " + tag;
    r.desc = {"a", "b", "c"};
    r.category = "Shopping";
    for (size_t i = 0; i < r.keys.size(); ++i)
        r.keys[i] = QString("k%1").arg(i + 1);
    r.name = "Ann";
    r.company = "Co";
    r.city = "Town";
    r.country = "Land";
    r.email = "ann@shop.example";
    r.address = "1 Road";
    r.state = "ST";
    r.zip = "12345";
    r.phone = "111";
    r.fax = "222";
    return r;
}

// What a saved record reads back as: the description is one line.
inline SiteRecord asLoaded(SiteRecord r)
{
    r.desc = QStringList{flattenDescription(r.desc)};
    return r;
}

// The four profile files under the base folder, store first.
inline const QStringList ProfileFiles
    = {"sites/mvzprofiles.mvz", "sites/mvzplist.mvz", "sites/mvzurls.mvz", "sites/mvzurlsrev.mvz"};

// Their bytes, "<missing>" for a file that is not there.
inline QList<QByteArray> profileFileBytes(const TempBaseDir& dir)
{
    QList<QByteArray> out;
    for (const QString& f : ProfileFiles)
        out << (dir.exists(f) ? dir.readBytes(f) : QByteArray("<missing>"));
    return out;
}
