#pragma once

#include <QList>
#include <QObject>
#include <QWidget>

class LineWriter;
class SectionReader;

// One settings page of the main window: the tab sheets it fills, the
// handlers of their controls, the section of the file it writes, and beside
// it the reading of that section from an opened file.
//
// Most pages fill one sheet; channels, server and irc fill two. Each sheet is
// built from its own .ui: the sheet's objectName is its TabSheet name and its
// windowTitle is the caption of its tab.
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

    // Runs once, when the main window is first shown.
    virtual void formShow() {}

    // Appends this page's section of the configuration file.
    virtual void emitSection(LineWriter &w) const = 0;

    // Sets the page's controls from the commands of an opened file that its
    // section writes: the section read back.
    virtual void readSection(SectionReader &r) = 0;
    // True for the one page that takes, after every other has read, the
    // commands no page holds.
    virtual bool keepsTheRest() const { return false; }

protected:
    // Creates an empty sheet for a .ui to be set up on.
    QWidget *addSheet();

private:
    QList<QWidget *> m_sheets;
};
