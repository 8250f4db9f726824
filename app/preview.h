#pragma once

class QPlainTextEdit;

// What the main window asks of the preview window, which start-up hands
// it: the main window shows the preview and saves what it holds, without
// knowing the preview's class.
class Preview
{
public:
    // Shows the preview, or brings it to the front when it is shown.
    virtual void showPreview() = 0;
    // Makes the file anew from the pages into the preview's memo (what the
    // user typed there is replaced) and returns the memo.
    virtual const QPlainTextEdit *freshMemo() = 0;

protected:
    ~Preview() = default;
};
