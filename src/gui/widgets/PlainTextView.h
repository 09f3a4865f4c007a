#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <QTimer>
#include <climits>

class QTextLayout;

// Read-only text of any length that costs memory of the order of its size
// and time of the order of what is on screen: the text is kept once, with
// where each row starts, and only the rows in view are laid out, as they are
// painted. A line longer than the view is wide is broken into rows at a
// blank where it can be (the width counted in characters, so no row needs
// laying out to place the others). The text can be selected with the mouse
// or wholly with Ctrl+A, and copied; the keys move through it a row or a page
// at a time. A long text is broken into rows a part at a time, between other
// events, so that setting it never holds the window for long: the rows found
// so far can be painted and scrolled through meanwhile.
class PlainTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PlainTextView(QWidget* parent = nullptr);
    ~PlainTextView() override;

    // Line breaks may be LF, CR LF or CR; the view keeps them as LF.
    void setText(const QString& text);
    // Adds text at the end, at a cost of the order of what is added; a view
    // scrolled to its end stays there.
    void append(const QString& text);
    const QString& text() const { return m_text; }

    // Offsets count the characters of text().
    int selectionStart() const { return std::min(m_anchor, m_position); }
    int selectionEnd() const { return std::max(m_anchor, m_position); }
    bool hasSelection() const { return m_anchor != m_position; }
    QString selectedText() const;
    int cursorPosition() const { return m_position; }
    // Selects from anchor to position (both clamped to the text); equal
    // offsets only move the cursor.
    void setSelection(int anchor, int position);
    void selectAll() { setSelection(0, int(m_text.size())); }
    void copy() const;
    // Scrolls so that the row holding the offset is in view.
    void ensureVisible(int offset);

    // Where an offset's character is, in the viewport's coordinates, and the
    // offset nearest a point of the viewport.
    QRect characterRect(int offset) const;
    int offsetAt(const QPoint& point) const;

    // How many rows the text takes at the view's present width, and how many
    // were laid out for the last painting: those in view, never the rest.
    int rowCount() const { return int(m_rowStarts.size()); }
    int rowsLaidOutByLastPaint() const { return m_rowsLaidOut; }
    // Whether every row of the text has been found.
    bool hasAllRows() const { return m_rowsEnd == m_text.size(); }
    // About the most characters of text that one event breaks into rows.
    static constexpr int RowBreakingSlice = 128 * 1024;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Breaks the text into rows anew: at once up to `through` (an offset) and
    // at least a slice further, the rest in later events.
    void breakIntoRows(int through = 0);
    void grow(const QString& added);
    // Breaks the text from rowStart on (the rows before it are kept) until
    // the row that starts past `through`; gives whether the text's end was
    // reached.
    bool breakIntoRowsFrom(int rowStart, int through = INT_MAX);
    void breakNextSlice();
    void breakAllRows();
    void updateScrollBars();
    int rowOf(int offset) const;
    int rowEnd(int row) const; // past the row's last character, its line break excluded
    QStringView rowText(int row) const;
    // A row laid out in one line, for painting and for finding offsets.
    void layOut(QTextLayout& layout, int row) const;
    int rowTop(int row) const;
    int lineHeight() const;

    QString m_text;
    // The text's copy in a larger buffer, while it is being made.
    QString m_grown;
    QList<int> m_rowStarts; // never empty: an empty text has one empty row
    // Where the rows found so far end: where the next row starts, or the
    // text's size once all are found.
    int m_rowsEnd = 0;
    QTimer m_rowBreaker;
    int m_columns = 8; // the most characters in a row, from the view's width
    int m_widest = 0; // the widest row painted so far, for the horizontal bar
    int m_anchor = 0;
    int m_position = 0;
    int m_rowsLaidOut = 0;
};
