/*
 * Keeps each widget's help topic as a dynamic property, finds a topic by walking up the parents,
 * finds the help file, and opens it at a topic anchor.
 */
#include "gui/HelpTopics.h"

#include "gui/UiServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace {
const char* const TopicProperty = "helpTopic";
}

namespace HelpTopics {

void set(QWidget* w, int topic)
{
    w->setProperty(TopicProperty, topic);
}

int of(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        const QVariant t = w->property(TopicProperty);
        // A zero or negative topic counts as unset, so the walk goes on to the parent.
        if (t.isValid() && t.toInt() > 0)
            return t.toInt();
    }
    return 0;
}

QString file(const QString& programFolder)
{
    // Installed, the program lies in <prefix>/libexec/morvex and the help
    // file in <prefix>/share/morvex; in a build tree it lies beside the program.
    QString beside = programFolder + QStringLiteral("/Morvex.html");
    const QString installed = programFolder + QStringLiteral("/../../share/morvex/Morvex.html");
    // The file beside the program wins over the installed one when both exist.
    for (const QString& candidate : {beside, installed}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return beside;
}

void open(int topic)
{
    // Any failure here is swallowed, so pressing F1 never raises an error.
    try {
        const QString file = HelpTopics::file(QCoreApplication::applicationDirPath());
        QUrl u = QUrl::fromLocalFile(file);
        // Topic 1017, for example, gives the anchor #topic-1017; topic 0 gets no anchor.
        if (topic > 0)
            u.setFragment(QStringLiteral("topic-%1").arg(topic));
        UiServices::instance().openUrl(u.toString());
    } catch (...) {
    }
}

} // namespace HelpTopics
