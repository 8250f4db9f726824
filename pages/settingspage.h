#pragma once

#include <QList>
#include <QObject>
#include <QWidget>

#include "botversion.h"

class BotTarget;
class LineWriter;
class SectionReader;

// One settings page of the main window: the tab sheets it fills, the
// handlers of their controls, the section of the file it writes, and beside
// it the reading of that section from an opened file.
//
// Most pages fill one sheet; channels and irc fill two, server three. Each sheet is
// built from its own .ui: the sheet's objectName is its TabSheet name and its
// windowTitle is the caption of its tab.
//
// The sheets exist from the start, empty but named and captioned, so that
// the tabs can be laid out; the controls on them are made the first time
// they are needed (see ensureBuilt): most users open a few pages, and the
// ~700 controls of all twenty sheets were most of start-up.
class SettingsPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // LastTopPage: a top page whose tab comes after every other, wherever
    // its section stands in the file.
    enum class Placement { TopPage, ModulesPage, LastTopPage };

    virtual Placement placement() const { return Placement::TopPage; }
    const QList<QWidget *> &sheets() const { return m_sheets; }

    // Makes the page's controls, once: sets its sheets up from their .ui
    // files, connects the handlers and fills the lists (formShow), then
    // says built(). Showing a sheet, write() and read() call it first;
    // anything else that needs the controls calls it too.
    void ensureBuilt();
    bool isBuilt() const { return m_built; }

    // Appends this page's section of the configuration file.
    void write(LineWriter &w);
    // Sets the page's controls from the commands of an opened file that its
    // section writes: the section read back.
    void read(SectionReader &r);
    // True for the one page that takes, after every other has read, the
    // commands no page holds.
    virtual bool keepsTheRest() const { return false; }

    // What the page does to its controls once they are made and before the
    // user sees them: fills its lists.
    virtual void formShow() {}

    // The bot the file is written for, which every page follows.
    void setBotTarget(BotTarget *target) { m_target = target; }
    BotTarget *botTarget() const { return m_target; }
    BotVersion target() const;
    // Turns the page's controls from one bot version to the other: the
    // choices they offer, what is enabled, and the values, kept wherever
    // the new version can express them. Each value that cannot be carried
    // over adds one line to `lost`, saying what it became. A page whose
    // controls do not depend on the version leaves this alone.
    virtual void retarget(BotVersion from, BotVersion to, QStringList &lost);

signals:
    // The controls are made and hold their defaults, untouched by the user.
    void built();

protected:
    // Creates an empty sheet, named and captioned as its .ui names it, for
    // the .ui to be set up on when the page is built.
    QWidget *addSheet(const QString &name, const QString &caption);
    QWidget *sheet(int index) const { return m_sheets.at(index); }

    // The page's own part of ensureBuilt(): setupUi on each sheet, and the
    // connections of its handlers.
    virtual void build() = 0;
    virtual void emitSection(LineWriter &w) const = 0;
    virtual void readSection(SectionReader &r) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> m_sheets;
    BotTarget *m_target = nullptr;
    bool m_built = false;
};
