#pragma once

#include <QString>

// How a save dialog is set up before it is shown: its filter (description,
// bar, patterns, ";" between patterns: "HTML files|*.HTM;*.HTML"), the
// default suffix, the title and the file name offered. It asks before an
// existing file is replaced; cancelling ends the action without a word.
struct SaveDialogSetup {
    QString filter;
    QString defaultSuffix;
    QString title;
    QString fileName;
};
