#include "gui/HelpTopics.h"

#include "gui/UiServices.h"

#include <QCoreApplication>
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
        if (t.isValid() && t.toInt() > 0)
            return t.toInt();
    }
    return 0;
}

void open(int topic)
{
    try {
        const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Morvex.html");
        QUrl u = QUrl::fromLocalFile(file);
        if (topic > 0)
            u.setFragment(QStringLiteral("topic-%1").arg(topic));
        UiServices::instance().openUrl(u.toString());
    } catch (...) {
    }
}

} // namespace HelpTopics
