#include "keptpage.h"

#include <QTextCursor>
#include <QTextDocument>

#include "linewriter.h"
#include "sectionreader.h"
#include "typedtext.h"

KeptPage::KeptPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet33"), QStringLiteral("Custom"));
}

void KeptPage::build()
{
    ui.setupUi(sheet(0));
}

void KeptPage::emitSection(LineWriter &w) const
{
    const QString text = typedText(ui.Memo79->document());
    if (text.trimmed().isEmpty())
        return;
    w.sectionBanner("CUSTOM");
    w.lines(text);
    w.empty();
}

namespace {
// What the memo takes in one go.
constexpr qsizetype Part = 256 * 1024;

bool endsWithBackslash(const QString &text)
{
    qsizetype backslashes = 0;
    while (backslashes < text.size() && text[text.size() - 1 - backslashes] == u'\\')
        ++backslashes;
    return backslashes % 2 == 1;
}
} // namespace

void KeptPage::readSection(SectionReader &r)
{
    QString text;
    const QList<const SectionReader::Command *> kept = r.rest();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += kept[i]->text;
        // A line that is not whole Tcl, or that ends with a backslash, is
        // read as that line alone only when the line after it cannot be
        // the rest of its value: an empty line keeps the next command from
        // being taken for it.
        if ((kept[i]->byLine || endsWithBackslash(kept[i]->text)) && i + 1 < kept.size())
            text += QLatin1Char('\n');
    }
    // The same text again leaves the memo as it is (its undo history too).
    if (ui.Memo79->document()->characterCount() == text.size() + 1
        && typedText(ui.Memo79->document()) == text)
        return;
    if (text.size() <= Part) {
        ui.Memo79->setPlainText(text);
        return;
    }
    // A long text goes in by parts, the open going on between them.
    ui.Memo79->clear();
    QTextDocument *document = ui.Memo79->document();
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    for (qsizetype from = 0; from < text.size() && r.tick(); from += Part)
        end.insertText(text.mid(from, Part));
    document->setUndoRedoEnabled(true);
    ui.Memo79->moveCursor(QTextCursor::Start);
}
