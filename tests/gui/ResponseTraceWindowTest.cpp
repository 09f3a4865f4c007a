#include "gui/ResponseTraceWindow.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QTextBrowser>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

namespace {

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The most memory this process has held so far. This program runs no other
// test, so the peak is this test's.
qint64 peakResident()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// An answer cut at 4 MB, all of it one paragraph of links: Qt reads such a
// page into a tree of its elements and lays the paragraph out whole, each
// costing many times the page. Showing it costs memory of the order of its
// size, and all of it is shown.
TEST(ResponseTrace, ShowingALongAnswerCostsMemoryOfTheOrderOfItsSize)
{
    TempBaseDir dir;
    ResponseTraceWindow window;
    window.show();
    QApplication::processEvents();
    QByteArray piece;
    int links = 0;
    while (piece.size() < 16 * 1024)
        piece += "<b>word</b> <a href=\"http://www.result" + QByteArray::number(links++) + ".test/\">Result</a> ";
    const qsizetype answerSize = 4 * 1024 * 1024;
    window.beginAnswer("Engine");
    qsizetype sent = 0;
    for (; sent < answerSize; sent += piece.size())
        window.appendAnswer(piece);

    const qint64 heapBefore = heapInUse();
    const qint64 peakBefore = peakResident();
    window.showAnswer(dir.path("temp.htm"));
    QApplication::processEvents();
    EXPECT_LT(peakResident() - peakBefore, 10 * answerSize) << "at the most, while the page was shown";
    EXPECT_LT(heapInUse() - heapBefore, 10 * answerSize) << "held once it is shown";

    const QString shown = window.findChild<QTextBrowser*>("responseView")->toPlainText();
    EXPECT_TRUE(shown.startsWith("word Result"));
    EXPECT_EQ(shown.count("Result"), links * (sent / piece.size()));
}

} // namespace
