#include "keptpage.h"

#include <QTextDocument>

#include "linewriter.h"
#include "sectionreader.h"

namespace {
// The memo's characters as typed (toPlainText() would turn no-break
// spaces into blanks), its paragraphs ended by '\n'.
QString memoText(const QPlainTextEdit *memo)
{
    return memo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}
} // namespace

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
    const QString text = memoText(ui.Memo79);
    if (text.trimmed().isEmpty())
        return;
    w.sectionBanner("CUSTOM");
    w.lines(text);
    w.empty();
}

void KeptPage::readSection(SectionReader &r)
{
    QString text;
    for (const SectionReader::Command *c : r.rest()) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += c->text;
    }
    if (memoText(ui.Memo79) != text)
        ui.Memo79->setPlainText(text);
}
