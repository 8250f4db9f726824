#pragma once

class QWidget;

// Ctrl+Tab and Ctrl+PageDown move to the next page, Ctrl+Shift+Tab and
// Ctrl+PageUp to the previous one (wrapping round), in the innermost tab
// widget around the focus: with the focus inside a module page, the Modules
// row moves, as nested QTabWidgets do; anywhere else on the window, the top
// row. One handler serves both rows, since a focused control that takes
// such a key for itself (a grid's Ctrl+PageDown) would keep it from a
// tab widget that waits for it to pass by.
namespace PageKeys {

// Handles the keys for every control of `window` (not of its dialogs) for
// as long as the window lives.
void install(QWidget *window);

} // namespace PageKeys
