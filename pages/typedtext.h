#pragma once

#include <QChar>
#include <QString>
#include <QTextDocument>

// A memo's characters as typed (toPlainText() would turn no-break spaces
// into blanks), its paragraphs ended by '\n'.
inline QString typedText(const QTextDocument *document)
{
    return document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}
