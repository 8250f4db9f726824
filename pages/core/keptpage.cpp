#include "keptpage.h"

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

void KeptPage::readSection(SectionReader &r)
{
    QString text;
    for (const SectionReader::Command *c : r.rest()) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += c->text;
    }
    if (typedText(ui.Memo79->document()) != text)
        ui.Memo79->setPlainText(text);
}
