#pragma once

#include "gui/legacy/submitUnit.h"
#include "support/ScriptedServices.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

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

    TForm1& open()
    {
        window = std::make_unique<TForm1>();
        return *window;
    }

    // Closes the window as the user would; gives back whether it closed.
    bool closeWindow()
    {
        window->show();
        return window->close();
    }

    TempBaseDir dir;
    ScriptedServices services;
    std::unique_ptr<TForm1> window;
};
