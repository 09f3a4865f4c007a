// "Move Selected" with every available engine selected, through the real
// Engines tab (offscreen), beside the least any move must do: showing the
// same names in a sorted list. The two alternate in one run.
#include "core/catalogue/EngineSelection.h"
#include "gui/pages/EnginesPage.h"
#include "core/workspace/Workspace.h"
#include "gui/widgets/SortedListWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int rounds = 7;

    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Engine %1").arg((i * 7919) % count, 5, 10, QLatin1Char('0'));

    const Workspace workspace;
    EngineSelection engines;
    EnginesPage page(engines, workspace);
    engines.setAvailable(names);
    auto* available = page.findChild<SortedListWidget*>(QStringLiteral("availableList"));
    auto* move = page.findChild<QPushButton*>(QStringLiteral("moveSelectedButton"));

    std::vector<double> moveMs, showMs;
    for (int r = 0; r < rounds; ++r) {
        engines.clear();
        available->selectAll();
        QElapsedTimer t;
        t.start();
        move->click();
        moveMs.push_back(t.nsecsElapsed() / 1e6);
        if (int(engines.chosen().size()) != count)
            std::fprintf(stderr, "moved %d of %d\n", int(engines.chosen().size()), count);

        SortedListWidget reference;
        reference.setSorted(true);
        t.restart();
        reference.setItems(names);
        showMs.push_back(t.nsecsElapsed() / 1e6);
    }

    const double moveMin = *std::min_element(moveMs.begin(), moveMs.end());
    const double showMin = *std::min_element(showMs.begin(), showMs.end());
    std::printf("Move Selected, %d engines all selected, %d rounds in turns\n", count, rounds);
    std::printf("%-44s %9s %9s\n", "", "min ms", "median ms");
    std::printf("%-44s %9.1f %9.1f\n", "Move Selected (Engines tab)", moveMin, median(moveMs));
    std::printf("%-44s %9.1f %9.1f\n", "showing the names in a sorted list (reference)", showMin, median(showMs));
    std::printf("ratio (median): %.2f x the reference; goal: the move under 50 ms (median %.1f ms)\n",
        median(moveMs) / median(showMs), median(moveMs));
    return 0;
}
