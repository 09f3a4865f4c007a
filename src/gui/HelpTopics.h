#pragma once

class QWidget;

// The help file's topics: each control may carry a topic number, and F1 opens
// the help file at the topic of the focused control or its nearest enclosing
// one.
namespace HelpTopics {

void set(QWidget* w, int topic);
// The topic of a control or of its nearest enclosing control; 0 when none.
int of(const QWidget* w);
// Opens the help file (beside the program) at a topic; 0 opens it at its
// start. A help file that cannot be opened is not reported.
void open(int topic);

} // namespace HelpTopics
