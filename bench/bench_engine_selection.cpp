// "Move Selected" with every available engine selected, through the real main
// window shown on its Engines tab (offscreen, painted), beside the least any
// move must do: showing the same names in a sorted list, shown and painted.
// Each is timed up to the painting of its list; the two alternate in one run.
//
// bench_engine_selection [engines]
#include "MainWindowBench.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineSelection.h"
#include "gui/MainWindow.h"
#include "gui/widgets/SortedListWidget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes its vector by value and sorts the copy; for an even count it gives the upper of the two
// middle values (4 samples: index 2), and an empty vector would be read out of range, so each call
// here has at least 7 values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    // At least one engine; 5000 when not given.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int rounds = 7;

    QStringList names;
    // Multiplying and taking the remainder puts the names out of sorted order, so the sorted lists
    // must really sort them (count 5: i = 0, 1, 2 gives 0, 4, 3); each number appears once when
    // count shares no factor with 7919, and five zero-padded digits keep text order equal to
    // number order up to 99999.
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Engine %1").arg((i * 7919) % count, 5, 10, QLatin1Char('0'));
    QTemporaryDir base;
    QDir().mkpath(base.filePath("data"));
    writeFile(base.filePath("data/categories.mvz"), CategoryTable::texts().join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/sites.mvz"), names.join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/mvversion.mvz"), "[VERSION]\r\nversion=2.35\r\n");
    // The data files are written under relative paths, so the current folder is set to base before
    // the window is made.
    QDir::setCurrent(base.path());

    // One entry per timed round; ratios[r] divides the two figures taken in the same round.
    std::vector<double> moveMs, showMs, ratios;
    {
        // The window lives in this block so that it is gone before the services are uninstalled.
        MainWindow window;
        EngineSelection& engines = part<EngineSelection>(window, "engineSelection");
        engines.setAvailable(names);
        // The Engines tab is made current before showing, so the lists being timed are the ones
        // painted.
        part<QTabWidget>(window, "tabs").setCurrentWidget(&part<QWidget>(window, "enginesPage"));
        if (!showExposed(window)) {
            std::fprintf(stderr, "the window was not shown\n");
            return 1;
        }
        auto& available = part<SortedListWidget>(window, "availableList");
        auto& chosen = part<SortedListWidget>(window, "chosenList");
        auto& move = part<QPushButton>(window, "moveSelectedButton");
        // Painting happens on the viewport, not on the list widget itself.
        PaintWatch chosenPainted(chosen.viewport());

        SortedListWidget reference;
        reference.setSorted(true);
        // The reference gets the chosen list's size so both paint the same area.
        reference.resize(chosen.size());
        if (!showExposed(reference)) {
            std::fprintf(stderr, "the reference list was not shown\n");
            return 1;
        }
        PaintWatch referencePainted(reference.viewport());

        const auto moveOnce = [&] {
            // The cleared state is painted before the clock starts, so no leftover painting falls
            // into the timed part.
            engines.clear();
            available.selectAll();
            untilPainted(chosenPainted);
            QElapsedTimer t;
            t.start();
            move.click();
            untilPainted(chosenPainted);
            // The time runs from the click to the first painting of the chosen list; the check
            // below reports a move that left names behind.
            moveMs.push_back(t.nsecsElapsed() / 1e6);
            if (int(engines.chosen().size()) != count)
                std::fprintf(stderr, "moved %d of %d\n", int(engines.chosen().size()), count);
        };
        const auto showOnce = [&] {
            reference.clear();
            untilPainted(referencePainted);
            QElapsedTimer t;
            t.start();
            reference.setItems(names);
            untilPainted(referencePainted);
            showMs.push_back(t.nsecsElapsed() / 1e6);
        };
        // One untimed pair first, its figures dropped, so first-use costs stay out of the rounds.
        moveOnce(); // warm-up
        showOnce();
        moveMs.clear();
        showMs.clear();
        for (int r = 0; r < rounds; ++r) {
            // Even rounds move first and odd rounds show first, so neither always runs on a warmer
            // state.
            if (r % 2 == 0) {
                moveOnce();
                showOnce();
            } else {
                showOnce();
                moveOnce();
            }
            ratios.push_back(moveMs.back() / showMs.back());
        }
    }
    // Uninstalled after the window was destroyed, since the window used these services up to then.
    UiServices::install(nullptr);

    const double moveMin = *std::min_element(moveMs.begin(), moveMs.end());
    const double showMin = *std::min_element(showMs.begin(), showMs.end());
    std::printf("Move Selected, %d engines all selected, main window shown and painted; %d rounds in turns\n", count,
        rounds);
    std::printf("%-50s %9s %9s\n", "", "min ms", "median ms");
    std::printf("%-50s %9.1f %9.1f\n", "Move Selected (Engines tab), to its painting", moveMin, median(moveMs));
    std::printf("%-50s %9.1f %9.1f\n", "the names shown in a sorted list, to its painting", showMin, median(showMs));
    std::printf("per-pair ratios (move / reference):");
    for (double r : ratios)
        std::printf(" %.2f", r);
    std::printf("\nratio min %.2f median %.2f; goal: the move under 50 ms (median %.1f ms)\n",
        *std::min_element(ratios.begin(), ratios.end()), median(ratios), median(moveMs));
    return 0;
}
