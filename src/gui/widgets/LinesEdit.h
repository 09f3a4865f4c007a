#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// A multi-line edit that keeps a list of lines the way the program counts
// them: an empty edit has no lines, while lines set from code (one empty line,
// say) are kept exactly until the user edits the text.
class LinesEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LinesEdit(QWidget* parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList& lines);
    void clearLines() { setLines({}); }
    void appendLine(const QString& line) { appendLines({line}); }
    // Adds lines at the end without rebuilding the text.
    void appendLines(const QStringList& lines);

    // Most characters the user may type, a line break counting two; 0 is no
    // limit.
    void setMaxLength(int max) { m_maxLength = max; }
    int maxLength() const { return m_maxLength; }

signals:
    // The lines changed, from code or by the user; lines() gives them now.
    void linesChanged();

private:
    void userChanged();

    QStringList m_lines;
    bool m_programmatic = true;
    bool m_setting = false;
    int m_maxLength = 0;
};
