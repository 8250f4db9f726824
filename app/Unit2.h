#pragma once

#include <QDialog>

class QFileDialog;
class QListWidget;
class QListWidgetItem;
class QTimer;
class QVBoxLayout;
class QPlainTextEdit;
class QPushButton;

// The preview window: the generated configuration file, editable, and its
// own save button.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    // Regenerates the whole file from the main window into Memo1.
    void CreateMemo();

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button7 = nullptr;
    QFileDialog *SaveDialog1 = nullptr; // created on first use
    // What the bot will make of the memo's text as it stands: errors, then
    // warnings, "Line N: message"; choosing one puts the cursor there.
    QListWidget *ListBox1 = nullptr;

    void Button7Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void addCheckList(QVBoxLayout *layout);
    void Memo1Change();
    void CheckMemo();
    void ListBox1Click(QListWidgetItem *item);

    QTimer *m_checkTimer = nullptr;
};
