/*
 * The text is kept in one string, and the start offset of every row in m_rowStarts. Painting, hit
 * testing and character rectangles lay out, each time, only the rows they need. Rows are found by
 * breakIntoRowsFrom, a slice of RowBreakingSlice characters per timer event, until m_rowsEnd
 * reaches the text's end; setText restarts that breaking, and append first finishes it. append
 * grows the string through grow, which can move it to a larger buffer a part at a time, and
 * re-breaks only from the last row. Selection, scrolling and accessibility events all count in
 * character offsets.
 */
#include "gui/widgets/PlainTextView.h"

#include "core/io/TextFile.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr int Margin = 4; // around the text, as a text edit leaves it
// With at least 8 columns, the half of a row searched for a blank always holds at least 4
// characters.
constexpr int FewestColumns = 8;
// From this many characters on, a text that grows by appends moves to a
// larger buffer a part at a time.
constexpr qsizetype SmoothGrowthFrom = qsizetype{256} * 1024;

} // namespace

PlainTextView::PlainTextView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // A zero interval runs the next slice as soon as the pending events have been handled.
    m_rowBreaker.setInterval(0);
    connect(&m_rowBreaker, &QTimer::timeout, this, &PlainTextView::breakNextSlice);
    // Even an empty text gets its one empty row here, starting at 0.
    breakIntoRows();
}

PlainTextView::~PlainTextView() = default;

namespace {

// Offsets are ints, what a text interface counts in; line breaks are LF.
QString normalised(const QString& text, qsizetype room)
{
    // The text is cut to `room` characters before its breaks become LF, so every offset into the
    // view's text fits an int.
    return TextFile::withLfBreaks(text.size() > room ? text.first(room) : text);
}

} // namespace

void PlainTextView::append(const QString& text)
{
    // The room is what is left below INT_MAX, so once the text is that long nothing more is added.
    const QString added = normalised(text, INT_MAX - m_text.size());
    if (added.isEmpty())
        return;
    const int from = int(m_text.size());
    // Every row must be known first, or the entry taken off below would be the last row found so
    // far, not the text's last row.
    breakAllRows();
    // Only the last row can change: the rows before it are full.
    const int lastRow = m_rowStarts.takeLast();
    QScrollBar* bar = verticalScrollBar();
    // Read before growing, since breaking the new rows raises the bar's maximum.
    const bool followingTheEnd = bar->value() == bar->maximum();
    grow(added);
    breakIntoRowsFrom(lastRow);
    if (followingTheEnd)
        bar->setValue(bar->maximum());
    viewport()->update();
    if (QAccessible::isActive()) {
        // Screen readers are told of an insertion at the old end.
        QAccessibleTextInsertEvent event(this, from, added);
        QAccessible::updateAccessibility(&event);
    }
}

void PlainTextView::grow(const QString& added)
{
    // Copied whole into a larger buffer in one append, a long text holds the
    // window for frames, every page of the copy being new. From half full
    // on, its copy in a buffer twice as large is made a part at each append,
    // three characters for each one added, so it is whole before the old
    // buffer is full.
    const qsizetype size = m_text.size() + added.size();
    // A copy starts only for a buffer of at least 256K characters, once the new size passes half
    // its capacity: with a capacity of 1M, when the size exceeds 512K.
    if (m_grown.isNull() && m_text.capacity() >= SmoothGrowthFrom && size > m_text.capacity() / 2)
        m_grown.reserve(2 * m_text.capacity());
    if (!m_grown.isNull()) {
        const qsizetype copied = m_grown.size();
        // Each append copies three times its own length, but never past the text's present end.
        // The gap still to copy shrinks by twice the added length each time, so from a half-full
        // 1M buffer the copy catches up after about 256K more characters, at about 768K, before
        // the old buffer fills.
        m_grown.append(QStringView(m_text).sliced(copied, std::min(m_text.size() - copied, 3 * added.size())));
        // Once the copy has caught up, the added text goes onto the larger buffer and that buffer
        // becomes the text.
        if (m_grown.size() == m_text.size()) {
            m_grown.append(added);
            m_text = std::exchange(m_grown, QString());
            return;
        }
        // An append that would overflow the old buffer before the copy is done drops the copy, and
        // the += below then reallocates in the usual way.
        if (size > m_text.capacity())
            m_grown = QString(); // too much at once to wait for the copy
    }
    m_text += added;
}

void PlainTextView::setText(const QString& text)
{
    // The old text is kept only to describe the change to screen readers.
    const QString old = m_text;
    m_text = normalised(text, INT_MAX);
    // A copy in progress belongs to the old text.
    m_grown = QString();
    m_anchor = m_position = 0;
    // Widths measured on the old text no longer apply; painting measures them again.
    m_widest = 0;
    breakIntoRows();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, old, m_text);
        QAccessible::updateAccessibility(&event);
    }
}

QString PlainTextView::selectedText() const
{
    return m_text.sliced(selectionStart(), selectionEnd() - selectionStart());
}

void PlainTextView::setSelection(int anchor, int position)
{
    const int last = int(m_text.size());
    anchor = std::clamp(anchor, 0, last);
    position = std::clamp(position, 0, last);
    if (anchor == m_anchor && position == m_position)
        return;
    m_anchor = anchor;
    m_position = position;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
        event.setCursorPosition(m_position);
        QAccessible::updateAccessibility(&event);
    }
}

void PlainTextView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void PlainTextView::ensureVisible(int offset)
{
    const int row = rowOf(offset);
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + bar->pageStep())
        bar->setValue(row - bar->pageStep() + 1);
}

int PlainTextView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int PlainTextView::rowTop(int row) const
{
    return Margin + (row - verticalScrollBar()->value()) * lineHeight();
}

int PlainTextView::rowOf(int offset) const
{
    // The row is the last whose start is at or before the offset: with starts {0, 10, 20}, offset
    // 10 is in row 1 and offset 25 in row 2.
    const auto after = std::upper_bound(m_rowStarts.cbegin(), m_rowStarts.cend(), offset);
    return std::max(0, int(after - m_rowStarts.cbegin()) - 1);
}

int PlainTextView::rowEnd(int row) const
{
    // A row ends where the next one begins, or the last row found ends at m_rowsEnd. A row that
    // ends a line leaves out its LF, so an empty line's row has equal start and end.
    const int next = row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_rowsEnd;
    if (next > m_rowStarts[row] && m_text[next - 1] == u'\n')
        return next - 1;
    return next;
}

QStringView PlainTextView::rowText(int row) const
{
    return QStringView(m_text).sliced(m_rowStarts[row], rowEnd(row) - m_rowStarts[row]);
}

namespace {

int plus(int offset, int more)
{
    // Stops at INT_MAX, so adding a slice to an offset near the limit cannot overflow.
    return offset > INT_MAX - more ? INT_MAX : offset + more;
}

} // namespace

void PlainTextView::breakIntoRows(int through)
{
    const int available = viewport()->width() - 2 * Margin;
    // A little under the average, so that most rows fit the width.
    m_columns = std::max(FewestColumns, available * 9 / 10 / std::max(1, fontMetrics().averageCharWidth()));
    m_rowStarts.clear();
    m_rowsEnd = 0;
    m_rowBreaker.stop();
    // Rows up to `through` and a slice beyond it exist before this returns; the timer breaks the
    // rest.
    if (!breakIntoRowsFrom(0, plus(std::max(0, through), RowBreakingSlice)))
        m_rowBreaker.start();
}

void PlainTextView::breakNextSlice()
{
    const int rowsBefore = rowCount();
    // Continues where the last slice stopped; the rows already found are kept.
    if (breakIntoRowsFrom(m_rowsEnd, plus(m_rowsEnd, RowBreakingSlice)))
        m_rowBreaker.stop();
    // The last row found before may have been in view, cut short.
    if (rowsBefore <= verticalScrollBar()->value() + verticalScrollBar()->pageStep() + 1)
        viewport()->update();
}

void PlainTextView::breakAllRows()
{
    if (hasAllRows())
        return;
    m_rowBreaker.stop();
    // Breaks all that is left at once, with no limit.
    breakIntoRowsFrom(m_rowsEnd);
}

bool PlainTextView::breakIntoRowsFrom(int from, int through)
{
    const QStringView text(m_text);
    const int size = int(text.size());
    // A line's end is looked for no further than the rows up to `through`
    // need: a text of one long line is not searched through at each slice.
    const int searchEnd = through >= size - m_columns ? size : through + m_columns + 1;
    int lineStart = from;
    for (;;) {
        const qsizetype found = text.sliced(lineStart, searchEnd - lineStart).indexOf(u'\n');
        const int lineEnd = found < 0 ? searchEnd : lineStart + int(found);
        int row = lineStart;
        for (;;) {
            // Ends the call at the first row that starts past `through`, and records its start in
            // m_rowsEnd so the next slice begins there. A row starting exactly at the text's end,
            // the empty row after a final LF, is still recorded.
            if (row > through && row < size) {
                m_rowsEnd = row;
                updateScrollBars();
                return false;
            }
            m_rowStarts.append(row);
            // What is left of the line fits in one row, so it is the line's last row.
            if (lineEnd - row <= m_columns)
                break;
            // After the last blank of the row's second half, or else where
            // the row is full, never between the halves of a character.
            const int half = m_columns / 2;
            // Only the row's second half is searched, so no row is cut to less than half the
            // width. With 8 columns, a row at 0 looks for a blank at offsets 4 to 7, and a blank
            // at 6 starts the next row at 7.
            const qsizetype blank = text.sliced(row + half, m_columns - half).lastIndexOf(u' ');
            int next = blank < 0 ? row + m_columns : row + half + int(blank) + 1;
            // With no blank, a cut that lands on a low surrogate moves back one place, so the
            // whole pair opens the next row.
            if (blank < 0 && text[next].isLowSurrogate())
                --next;
            row = next;
        }
        if (found < 0)
            break;
        // The next line starts after this line's LF.
        lineStart = lineEnd + 1;
    }
    m_rowsEnd = size;
    updateScrollBars();
    return true;
}

void PlainTextView::updateScrollBars()
{
    // The vertical bar counts rows, not pixels: its value is the first row in view, and its page
    // step is the number of whole rows that fit, at least one.
    const int shown = std::max(1, (viewport()->height() - 2 * Margin) / lineHeight());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, rowCount() - shown));
    vertical->setPageStep(shown);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    // The horizontal bar counts pixels, and reaches only as far as the widest row painted so far,
    // plus the margins.
    horizontal->setRange(0, std::max(0, m_widest + 2 * Margin - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void PlainTextView::layOut(QTextLayout& layout, int row) const
{
    // Rows are already cut to fit, so each is laid out as one line with no wrapping. Nothing is
    // cached: the cost follows the number of rows asked for.
    layout.setText(rowText(row).toString());
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

void PlainTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int first = verticalScrollBar()->value();
    // Draws one row more than the height holds whole, so a row cut off at the bottom is still
    // painted; short texts stop at their last row.
    const int last = std::min(rowCount() - 1, first + viewport()->height() / lineHeight() + 1);
    const qreal left = Margin - horizontalScrollBar()->value();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    const int widestBefore = m_widest;
    m_rowsLaidOut = 0;
    for (int row = first; row <= last; ++row) {
        QTextLayout layout;
        layOut(layout, row);
        ++m_rowsLaidOut;
        QList<QTextLayout::FormatRange> selections;
        // The selection is cut to this row's span, then its bounds are turned into positions
        // within the row for the layout.
        const int start = std::max(selectionStart(), m_rowStarts[row]);
        const int end = std::min(selectionEnd(), rowEnd(row));
        if (start < end)
            selections.append({start - m_rowStarts[row], end - start, selected});
        layout.draw(&painter, QPointF(left, rowTop(row)), selections);
        // Widths are learnt only from the rows painted, so the horizontal range grows as wider
        // rows come into view.
        m_widest = std::max(m_widest, int(std::ceil(layout.lineAt(0).naturalTextWidth())));
    }
    if (m_widest != widestBefore)
        updateScrollBars();
}

QRect PlainTextView::characterRect(int offset) const
{
    offset = std::clamp(offset, 0, int(m_text.size()));
    const int row = rowOf(offset);
    QTextLayout layout;
    layOut(layout, row);
    const QTextLine line = layout.lineAt(0);
    const int inRow = offset - m_rowStarts[row];
    const qreal x = line.cursorToX(inRow);
    // At a row's end or its line break there is no next cursor position to measure, so the average
    // character width is used instead.
    const qreal width = inRow < layout.text().size() ? line.cursorToX(inRow + 1) - x : fontMetrics().averageCharWidth();
    return QRect(int(Margin - horizontalScrollBar()->value() + x), rowTop(row), std::max(1, int(width)), lineHeight());
}

int PlainTextView::offsetAt(const QPoint& point) const
{
    // Clamped to the rows found, so a point above or below the text gives the first or the last
    // row.
    const int row = std::clamp(verticalScrollBar()->value() + (point.y() - Margin) / lineHeight(), 0, rowCount() - 1);
    QTextLayout layout;
    layOut(layout, row);
    const int inRow = layout.lineAt(0).xToCursor(point.x() - Margin + horizontalScrollBar()->value());
    // Clamped to the row's end, so a click to the right of a line lands before its line break.
    return m_rowStarts[row] + std::clamp(inRow, 0, rowEnd(row) - m_rowStarts[row]);
}

void PlainTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The offset at the top of the view is kept across the new breaking. Rows are broken at least
    // through that offset, then the view scrolls to whichever new row holds it, be it row 60 or
    // row 80 at the new width.
    const int top = m_rowStarts[verticalScrollBar()->value()];
    breakIntoRows(top);
    verticalScrollBar()->setValue(rowOf(top));
}

void PlainTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes both the columns that fit and every measured width.
        m_widest = 0;
        breakIntoRows();
    }
}

void PlainTextView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event->key() == Qt::Key_Home) {
        // Home and End scroll to the text's start or end; they leave the cursor where it is.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->key() == Qt::Key_End) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event); // the arrows and pages; others go on to the window
        return;
    }
    event->accept();
}

void PlainTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int at = offsetAt(event->position().toPoint());
    // With Shift the anchor stays and the selection reaches to the click; a plain click puts
    // anchor and cursor together, so nothing is selected.
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : at, at);
}

void PlainTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging past an edge scrolls the text a row at a time.
    const QPoint point = event->position().toPoint();
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The anchor set at the press stays; only the cursor follows the mouse.
    setSelection(m_anchor, offsetAt(point));
}

void PlainTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const int at = offsetAt(event->position().toPoint());
    const int row = rowOf(at);
    int start = at;
    int end = at;
    // The word is widened over letters and digits to either side of the clicked offset, but never
    // past its row's bounds.
    while (start > m_rowStarts[row] && m_text[start - 1].isLetterOrNumber())
        --start;
    while (end < rowEnd(row) && m_text[end].isLetterOrNumber())
        ++end;
    setSelection(start, end);
}

void PlainTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Copy is enabled only while something is selected.
    menu.addAction(tr("&Copy"), this, [this] { copy(); })->setEnabled(hasSelection());
    menu.addAction(tr("Select &All"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}
