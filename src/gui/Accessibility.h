#pragma once

// What assistive technology (a screen reader, voice control) is told about
// the controls where Qt's own interfaces fall short:
// - a seven-segment counter is named by its caption and gives its count as
//   its value (Qt sees a bare drawing);
// - a combo box is named by its caption whatever it shows (Qt on Linux names
//   it by its text, so the scheme box was announced as "http://");
// - a read-only page (the answer in "HTTP Responses", the ranking check's
//   last page) is text of many lines that cannot be changed (Qt sees a bare
//   drawing);
// - a lamp tells its state in words as its description, a block gauge is a
//   progress bar, a value label is named by its caption and gives what it
//   shows as read-only text (empty while it shows its filler), and the
//   status panel is a named group (Qt takes it for a frame, read as a
//   top-level window);
// - a window of ours made from a plain widget (the error-log viewer, "HTTP
//   Responses") is a window named by its title, not a filler. Only ours: Qt's
//   own plain-widget windows, the menus' pop-ups, keep Qt's interfaces.
namespace Accessibility {

// Installs these interfaces. Needs the application object, and is called
// once, before any window is made: by the program's start and by the test
// programs' own. The widgets know nothing of it. Later calls do nothing.
void install();

} // namespace Accessibility
