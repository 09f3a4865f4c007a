/*
 * lines() has two sources. While m_programmatic holds, it gives the exact list last given by
 * setLines or appendLines; otherwise it splits the present text. m_setting marks text changes made
 * from code, so that userChanged, run on every textChanged, ignores them. A user edit clears
 * m_programmatic and is cut back to the length limit.
 */
#include "gui/widgets/LinesEdit.h"

#include "core/io/TextFile.h"

LinesEdit::LinesEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &LinesEdit::userChanged);
}

QStringList LinesEdit::lines() const
{
    if (m_programmatic)
        return m_lines;
    return TextFile::splitLines(toPlainText());
}

void LinesEdit::setLines(const QStringList& lines)
{
    m_setting = true;
    setPlainText(lines.join(u'\n'));
    m_setting = false;
    m_lines = lines;
    m_programmatic = true;
    emit linesChanged();
}

void LinesEdit::appendLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    const QStringList before = this->lines();
    if (before.isEmpty()) {
        setLines(lines);
        return;
    }
    m_setting = true;
    for (const QString& line : lines)
        appendPlainText(line);
    m_setting = false;
    // The old list plus the new lines, not a fresh split of the text, so an empty line set from
    // code still counts as one line.
    m_lines = before + lines;
    m_programmatic = true;
    emit linesChanged();
}

void LinesEdit::userChanged()
{
    if (m_setting)
        return;
    m_programmatic = false;
    const QString text = toPlainText();
    // A line break counts twice: "ab\ncd" is 5 characters with 1 break, length 6.
    const int length = int(text.size() + text.count(u'\n'));
    if (m_maxLength <= 0 || length <= m_maxLength) {
        emit linesChanged();
        return;
    }
    // Drop what was typed beyond the limit, keeping the cursor where it was.
    QString cut;
    int used = 0;
    for (const QChar c : text) {
        const int w = c == u'\n' ? 2 : 1;
        if (used + w > m_maxLength)
            break;
        cut += c;
        used += w;
    }
    // The cursor is kept where it was, but never past the end of the shortened text.
    const int pos = qMin(textCursor().position(), int(cut.size()));
    m_setting = true;
    setPlainText(cut);
    QTextCursor c = textCursor();
    c.setPosition(pos);
    setTextCursor(c);
    m_setting = false;
    emit linesChanged();
}
