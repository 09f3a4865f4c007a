#pragma once

#include <QString>

class QWidget;

// The help file's topics: each control may carry a topic number, and F1 opens
// the help file at the topic of the focused control or its nearest enclosing
// one.
namespace HelpTopics {

void set(QWidget* w, int topic);
// The topic of a control or of its nearest enclosing control; 0 when none.
int of(const QWidget* w);
// The help file of a program that lies in programFolder: beside it in a
// build tree, under share/morvex of the prefix it is installed in; the file
// beside it when neither is there.
QString file(const QString& programFolder);
// Opens the help file at a topic; 0 opens it at its
// start. A help file that cannot be opened is not reported.
void open(int topic);

} // namespace HelpTopics
