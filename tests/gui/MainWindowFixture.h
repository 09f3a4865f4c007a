#pragma once

#include "core/catalogue/EngineSelection.h"
#include "core/settings/Options.h"
#include "core/site/CurrentSite.h"
#include "core/site/SiteQueue.h"
#include "core/submission/SubmissionRun.h"
#include "gui/MainWindow.h"
#include "support/ScriptedServices.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

// A main window made in a temporary base folder with scripted services.
class MainWindowFixture : public ::testing::Test {
protected:
    void writeCatalogue(const QStringList& categories = {"Arts", "Business", "Computers"},
        const QStringList& engines = {"Yahoo", "Lycos", "excite"})
    {
        dir.writeLines("data/categories.mvz", categories);
        dir.writeLines("data/sites.mvz", engines);
        dir.writeLines("data/mvversion.mvz", {"[VERSION]", "version=2.35"});
    }

    // Start-up's own modal dialogs (the first-use offer of a fresh start) are
    // kept apart from those the test's actions open.
    MainWindow& open()
    {
        window = std::make_unique<MainWindow>();
        startUpDialogTitles = services.dialogTitles;
        services.dialogTitles.clear();
        return *window;
    }

    // Closes the window as the user would; gives back whether it closed.
    bool closeWindow()
    {
        window->show();
        return window->close();
    }

    // A control of the window (or of another object) by its objectName; a
    // missing one fails the test.
    template <typename T = QWidget>
    static T* find(const QObject* in, const char* name)
    {
        T* found = in->findChild<T*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no ") + name + " in " + in->objectName().toStdString());
        return found;
    }
    template <typename T = QWidget>
    T* ui(const char* name) const
    {
        return find<T>(window.get(), name);
    }

    // The window's models.
    Options& options() const { return *find<Options>(window.get(), "options"); }
    EngineSelection& engines() const { return *find<EngineSelection>(window.get(), "engineSelection"); }
    SiteQueue& sites() const { return *find<SiteQueue>(window.get(), "siteQueue"); }
    CurrentSite& site() const { return *find<CurrentSite>(window.get(), "currentSite"); }
    SubmissionRun& run() const { return *find<SubmissionRun>(window.get(), "submissionRun"); }

    TempBaseDir dir;
    ScriptedServices services;
    std::unique_ptr<MainWindow> window;
    QStringList startUpDialogTitles;
};
