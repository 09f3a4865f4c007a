/*
 * Builds a site's HTML page from a PageInput. prefilled copies a site record's title, keys and
 * description into the input, and refusal gives the message that stops a page from being made.
 * pageLines lays the page out as a list of entries. pageBytes turns those entries into file bytes,
 * writePage writes them to a path, and createdMessage gives the text that tells the user where the
 * page went.
 */
#include "core/pagebuilder/PageBuilder.h"

#include "core/io/TextFile.h"
#include "core/reports/ReportText.h"
#include "core/settings/BuiltinSettings.h"

namespace PageBuilder {

PageInput prefilled(const PageInput& current, const SiteRecord& site)
{
    PageInput next = current;
    next.title = site.title;
    for (size_t i = 0; i < next.keys.size(); ++i)
        next.keys[i] = site.keys[i];
    // The record's description lines become one text, e.g. {"Fast", "Cheap"} gives "Fast\nCheap".
    next.description = site.desc.join(u'\n');
    return next;
}

std::optional<QString> refusal(const PageInput& input)
{
    if (input.title.isEmpty())
        return QString(NoTitleMessage);
    if (input.homePage == QLatin1String("http://"))
        return QString(NoHomePageMessage);
    return std::nullopt;
}

// Indexes k[0] to k[5], so in.keys must hold at least six entries.
QStringList pageLines(const PageInput& in, const QString& makerUrl)
{
    const QString& t = in.title;
    const QString& d = in.description;
    const QString& u = in.homePage;
    const auto& k = in.keys;
    QStringList keyList(k.begin(), k.end());
    // Keys {"a", "b"} give "a, b" for the keywords META tag.
    const QString keys = keyList.join(QLatin1String(", "));
    // all is the title, the description and every key, separated by blanks. For example, title
    // "T", description "D" and keys {"a", "b"} give "T D a b". It fills the tiny hidden-colour
    // text of both tables.
    const QString all = (QStringList{t, d} + keyList).join(u' ');
    // The two tables open alike.
    const QString tableOpen
        = QStringLiteral(R"(<table border="4" width="70%" cellspacing="0" cellpadding="0" bordercolor="#000080")");
    const QString tableColours = QStringLiteral(R"(bordercolorlight="#0000C6" bordercolordark="#000080">)");

    QStringList p;
    p << QStringLiteral("<html>") << QStringLiteral(R"(<head><scrolling="no">)")
      << QStringLiteral(R"(<META name="description" content=")") + d + QStringLiteral(R"(">)")
      << QStringLiteral(R"(<META name="keywords" content=")") + keys + QStringLiteral(R"(">)")
      << QStringLiteral("<TITLE>") + t + QStringLiteral("</TITLE>");
    // With forward set, a script sends the browser to the home page. Both branches of its test set
    // the same location.
    if (in.forward) {
        p << QStringLiteral(R"(<script language="JavaScript">)") << QStringLiteral("bName = navigator.appName;")
          << QStringLiteral(R"(if (bName == "Netscape" ))")
          << QStringLiteral(R"(window.location=")") + u + QStringLiteral(R"(";)") << QStringLiteral("else")
          << QStringLiteral(R"(window.location=")") + u + u'"' << QStringLiteral("</script>");
    }
    p << QStringLiteral("</head>") << QStringLiteral(R"(<body bgcolor="#000000">)")
      << QStringLiteral(R"(<div align="center"><center>)") << QStringLiteral("<!-- ") + t + QStringLiteral(" -->")
      << QStringLiteral(R"(<input type="hidden" name=")") + k[0] + QStringLiteral(", ") + k[1] + QStringLiteral(", ")
            + k[2] + QStringLiteral(R"("value=")") + k[3] + QStringLiteral(", ") + k[4] + QStringLiteral(", ") + k[5]
            + QStringLiteral(R"(">)")
      << tableOpen << tableColours << QStringLiteral("<tr>")
      << QStringLiteral(R"(<td width="100%" bgcolor="#000066"><h1 align="center"><font color="#000066" )"
                        R"(face="Arial"><small><small><small><small><small><small>)")
      << all + QStringLiteral("<br>")
      << QStringLiteral(R"(</small></small></small></small></small></small></font><font color="#FFFF00" )"
                        R"(face="Arial">)")
            + t + QStringLiteral("</font></h1>");
    // The image is left out when in.image is empty. Its alt text is the description.
    if (!in.image.isEmpty())
        p << QStringLiteral(R"(<p align="center"><img src=")") + in.image + QStringLiteral(R"(" alt=")") + d
                + QStringLiteral(R"(">)");
    // Forwarding pages show a loading note with a fallback link. Other pages show a plain "Click
    // here to enter" link to the home page.
    if (in.forward) {
        p << QStringLiteral(R"(<BR><BR><p align="center"><font face="Arial" color="#C0C0C0"><strong><BR>LJava )"
                            R"(Script Loading. Please)")
          << QStringLiteral("wait.</strong></font><br>")
          << QStringLiteral(R"(<font face="Arial" color="#FFFF00"><a href=")") + u
                + QStringLiteral(R"(">Click here</a> </font>)")
          << QStringLiteral(
                 R"(<font face="Arial" color="#C0C0C0">if you do not have a java compliant browser</font></p>)");
    } else {
        p << QStringLiteral("<BR><BR>")
          << QStringLiteral(R"(<font face="Arial" color="#FFFFFF"><B><CENTER><a href=")") + u
                + QStringLiteral(R"(">Click here</a> </font>)")
          << QStringLiteral(R"(<font face="Arial" color="#FFFFFF">to enter</B></CENTER></font></p>)");
    }
    // Closes the first table and opens a second one. It shows the description, then all three
    // times, and ends with the footer linking to makerUrl.
    p << QStringLiteral(R"(<p align="center">&nbsp;</td>)") << QStringLiteral("</tr>") << QStringLiteral("</table>")
      << QStringLiteral(R"(</center></div><div align="center"><center>)") << tableOpen << tableColours
      << QStringLiteral("<tr>")
      << QStringLiteral(R"(<td width="100%" bgcolor="#000066"><h1 align="center"><small><font face="Arial")")
      << QStringLiteral(R"(color="#FFFFFF"><small>)") + d + QStringLiteral("</small></font></small></h1>")
      << QStringLiteral(R"(<p align="center"><small><small><small><small><font color="#000066" face="Arial">)")
      << all + u' ' << all + u' ' << all + QStringLiteral("</font></td>")
      << QStringLiteral("</small></small></small></small></tr>") << QStringLiteral("</table>")
      << QStringLiteral("</center></div>") << QStringLiteral("<BR><BR><BR><BR>")
      << QStringLiteral(R"(<p align="center"><font face="Arial" color="#FFFF00"><small><small>Page generated )"
                        R"(by</font><font)")
      << QStringLiteral(R"(face="Arial" color="#00FFFF"> </font><font face="Arial" color="#FF0000"><em><strong>)"
                        R"(Morvex</strong></em></font><font)")
      << QStringLiteral(R"(face="Arial" color="#00FFFF"> </font><font face="Arial" color="#FFFF00">- Search Engine)")
      << QStringLiteral(R"(Submission Software by</font><a href=")") + makerUrl
            + QStringLiteral(R"("><font face="Arial")")
      << QStringLiteral(R"(color="#00FFFF"> Brennmoor</small></small></font></a></p>)") << QStringLiteral("</body>")
      << QStringLiteral("</html>");
    return p;
}

QByteArray pageBytes(const PageInput& input, const QString& makerUrl)
{
    // A value of several lines spans several lines of the file, each ended
    // like every other line of it.
    QStringList lines;
    // The line end added to each entry makes it a complete line before splitting. An entry holding
    // a multi-line description therefore yields several file lines.
    for (const QString& entry : pageLines(input, makerUrl))
        lines += TextFile::splitLines(entry + u'\n');
    return ReportText::htmlFileBytes(lines);
}

void writePage(const QString& path, const PageInput& input)
{
    // The footer link always comes from BuiltinSettings::makerUrl(), not from the input.
    TextFile::writeAtomic(path, pageBytes(input, BuiltinSettings::makerUrl()));
}

QString createdMessage(const QString& path)
{
    // The path is shown as given, with no change to its separators or form.
    return QStringLiteral("An HTML file named: ") + path
        + QStringLiteral(" has been created.  Make sure this is in a directory with your web documents and add it to "
                         "your site database for submission.");
}

} // namespace PageBuilder
