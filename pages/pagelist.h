#pragma once

#include <QList>

#include "botversion.h"

class BotTarget;
class LineWriter;
class QObject;
class SettingsPage;

// The table of contents of the main window and of the configuration file:
// every settings page, in the order of the tabs, which is also the order of
// the sections in the file. Pages placed on the Modules page become its
// sub-pages, in the same order; a page placed last among the tabs keeps its
// place in the file.
// Every page follows `target`, the bot the file is written for.
QList<SettingsPage *> createSettingsPages(QObject *owner, BotTarget *target);

// The whole configuration file, section by section, as the pages stand,
// for the pages' target bot (or for `target`).
void writeFile(const QList<SettingsPage *> &pages, LineWriter &w);
void writeFile(const QList<SettingsPage *> &pages, LineWriter &w, BotVersion target);
