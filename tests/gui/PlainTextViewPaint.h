#pragma once

#include "gui/widgets/PlainTextView.h"

#include <QWidget>

// Paints the view now and tells how many rows that laid out.
inline int rowsLaidOutToPaint(PlainTextView* view)
{
    view->viewport()->repaint();
    return view->rowsLaidOutByLastPaint();
}
