#pragma once

#include <QString>

// What a file dialog is set up with before it is shown: its filter
// (description, bar, patterns, ";" between patterns: "HTML files|*.HTM;*.HTML"),
// the default suffix, the title, the file name offered and the folder it
// opens in. A save dialog asks before an existing file is replaced;
// cancelling ends the action without a word.
struct FileDialogRequest {
    QString filter;
    QString defaultSuffix;
    QString title;
    QString fileName;
    QString folder;
};
