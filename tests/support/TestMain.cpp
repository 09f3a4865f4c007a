#include "gui/Accessibility.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs on Qt's offscreen platform with its settings in a
// private temporary folder, so no test touches the user's own settings or
// needs a display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsDir;
    // The offscreen screen is 800 pixels square unless told otherwise, too
    // narrow for the main window, which would then scroll in every test; a
    // program that wants another screen says so itself.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = settingsDir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": 1920, "height": 1200}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    }
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvex"));
    // What screen readers are told of our own widgets, as the program's start.
    Accessibility::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
