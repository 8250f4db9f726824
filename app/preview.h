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
    // Apply to Bot: the bot that runs the opened file reads the preview's
    // text (made anew from the pages when the preview is not shown).
    virtual void applyToBot() = 0;

protected:
    ~Preview() = default;
};
