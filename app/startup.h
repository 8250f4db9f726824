#pragma once

#include <QString>

class TForm1;
class TForm2;

// The main window and the preview window; both live from start-up to exit.
extern TForm1 *Form1;
extern TForm2 *Form2;

// "Quillmarsh": the caption of the main window and of error messages.
QString applicationTitle();

// Start-up, shared by the program and its tests: names the application,
// gives its windows their icon, names the help file, then creates the main
// window with every page at its defaults and the preview window, hidden.
// Showing the main window is left to the caller. A relative `helpFile` is
// taken from the folder the program lies in, so that the program finds its
// own help wherever it was installed (bin/../share/quillmarsh/help.hlp).
void createWindows(const QString &helpFile);
// Shows the main window and, when `file` is named (on the command line),
// opens it as soon as the window is up.
void showMainWindow(const QString &file = {});
void destroyWindows();
