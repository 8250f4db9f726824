#pragma once

#include <QDialog>

#include <functional>

#include "preview.h"

class BotTarget;
class LineWriter;
class OpenedFile;
class QFileDialog;
class QListWidget;
class QListWidgetItem;
class QTimer;
class QVBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
struct Location;

// The preview window: the generated configuration file, editable, and its
// own save button.
class TForm2 : public QDialog, public Preview
{
    Q_OBJECT
public:
    // Writes the whole configuration file as the pages stand.
    using Generator = std::function<void(LineWriter &)>;

    // `opened` is the file opened last, which the main window shares: the
    // save dialog offers it, and the preview follows each open while shown.
    // The text is checked against the bot `target` names.
    TForm2(Generator generate, OpenedFile *opened, const BotTarget *target,
           QWidget *parent = nullptr);

    // Regenerates the whole file from the pages into Memo1.
    void CreateMemo();

    void showPreview() override;
    const QPlainTextEdit *freshMemo() override;
    void applyToBot() override;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button7 = nullptr;
    // For an opened file: the file written in the program's own layout
    // rather than the opened file edited in place. Enabled once a file is
    // opened.
    QCheckBox *OwnLayoutBox = nullptr;
    // Apply to Bot: the bot that runs the opened file reads the text.
    QPushButton *ApplyButton = nullptr;
    QFileDialog *SaveDialog1 = nullptr; // created on first use
    // What the bot will make of the memo's text as it stands: errors, then
    // warnings, "Line N: message"; choosing one puts the cursor there.
    QListWidget *ListBox1 = nullptr;

    void Button7Click();
    void ApplyButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void addCheckList(QVBoxLayout *layout);
    void Memo1Change();
    void CheckMemo();
    void ListBox1Click(QListWidgetItem *item);

    void fileOpened(const Location &location);

    Generator m_generate;
    OpenedFile *m_opened;
    const BotTarget *m_target;
    QTimer *m_checkTimer = nullptr;
};
