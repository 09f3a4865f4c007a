#pragma once

#include "core/ranking/RankEngines.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestEnv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Result pages of the ranking engines, as a scripted server serves them.
namespace RankingPages {

inline QString nameOf(RankEngine e)
{
    return RankEngines::info(e).settingName.toString();
}

// Every engine's host is the scripted server.
inline void pointEnginesAt(const ScriptedHttpServer& server)
{
    for (RankEngine e : AllRankEngines)
        putSetting("RankHost " + nameOf(e), "127.0.0.1:" + QString::number(server.port()));
}

// A result page as the engine writes it: each address with the engine's
// marker before it and its delimiter after it.
inline QByteArray resultPage(RankEngine e, const QStringList& hosts)
{
    const RankEngines::Info& info = RankEngines::info(e);
    QByteArray page = "<html><body>\r\n";
    for (const QString& host : hosts)
        page += "<p>" + info.marker.toUtf8() + " <a>http://" + host.toUtf8() + "/index.html" + info.delimiter.toUtf8()
            + " Title</a></p>\r\n";
    return page + "</body></html>\r\n";
}

// count addresses of other sites, then the given ones.
inline QStringList others(int count, const QStringList& then = {})
{
    QStringList hosts;
    for (int i = 1; i <= count; ++i)
        hosts << QStringLiteral("www.result%1.test").arg(i);
    return hosts + then;
}

inline ScriptedReply page(RankEngine e, const QStringList& hosts)
{
    return ScriptedReply::ok(resultPage(e, hosts));
}

} // namespace RankingPages
