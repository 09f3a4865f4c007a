#pragma once

// What the profile benchmarks share: the sites they store, a store of them
// written directly in the layout Save gives it, and the paired figures.

#include "core/io/IniFile.h"
#include "core/site/SiteProfileStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

inline SiteRecord recordFor(int n)
{
    SiteRecord r;
    r.forward = QStringLiteral("http://");
    r.url = QStringLiteral("www.site%1.example.com/index.html").arg(n, 5, 10, QChar(u'0'));
    r.title = QStringLiteral("Site number %1 - a short title").arg(n);
    r.desc = {QStringLiteral("A brief description of site %1,").arg(n),
        QStringLiteral("written over two lines of the memo.")};
    r.category = QStringLiteral("Business and Economy");
    for (size_t k = 0; k < r.keys.size(); ++k)
        r.keys[k] = QStringLiteral("keyword %1").arg(k + 1);
    r.name = QStringLiteral("Webmaster %1").arg(n);
    r.company = QStringLiteral("Company %1").arg(n);
    r.city = QStringLiteral("Springfield");
    r.country = QStringLiteral("USA");
    r.email = QStringLiteral("webmaster%1@example.com").arg(n);
    r.address = QStringLiteral("%1 Main Street").arg(n);
    r.state = QStringLiteral("IL");
    r.zip = QStringLiteral("62701");
    r.phone = QStringLiteral("555-010-0000");
    r.fax = QStringLiteral("555-010-0001");
    return r;
}

inline QString nameFor(int n)
{
    return QStringLiteral("Profile %1").arg(n, 5, 10, QChar(u'0'));
}

// The bytes of the four profile files (store, names, addresses, index) of a
// store holding profiles 0 .. count-1, every tenth stamped by a run.
inline QList<QByteArray> storeFileBytes(int count)
{
    QByteArray records, names, urls, index;
    for (int n = 0; n < count; ++n) {
        const SiteRecord r = recordFor(n);
        IniFile one(QString{});
        writeSiteRecord(one, nameFor(n), r);
        if (n % 10 == 0)
            one.writeString(nameFor(n), QStringLiteral("LASTRUN"), QStringLiteral("Last Submission: 3/9/24"));
        records += one.serialise();
        names += (nameFor(n) + QStringLiteral("\r\n")).toUtf8();
        urls += (r.fullUrl() + QStringLiteral("\r\n")).toUtf8();
        index
            += (u'[' + r.fullUrl() + QStringLiteral("]\r\nprofile=") + nameFor(n) + QStringLiteral("\r\n\r\n")).toUtf8();
    }
    return {records, names, urls, index};
}

inline QStringList storeFilePaths(const SiteProfileStore& store)
{
    return {store.storePath(), store.namesPath(), store.urlsPath(), store.indexPath()};
}

// Settings are read by a load and an import (the placeholder e-mail): a
// benchmark keeps them in a folder of its own, set before the application.
inline void keepSettingsIn(const QTemporaryDir& dir)
{
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
}

// The whole-number argument at index, at least minimum; def when not given.
inline int argumentOr(int argc, char** argv, int index, int def, int minimum)
{
    return argc > index ? std::max(minimum, QString::fromLocal8Bit(argv[index]).toInt()) : def;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A plain write of the bytes to a file, flushed to disk: no temporary file,
// no rename.
inline void writeAndFlush(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            break;
        p += n;
        left -= n;
    }
    ::fdatasync(fd);
    ::close(fd);
}

inline double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// One figure per round; min and median over the rounds.
struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

} // namespace bench
