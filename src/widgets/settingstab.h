#pragma once

#include <QWidget>

struct SettingsRecord;

// A tab of the settings window whose controls belong to another subsystem (the timed events
// and announcements, the parent's lock and program lists). The settings window owns the save:
// it asks each tab, in its order, to copy its values into the settings record and to write its
// own file when that changed.
class SettingsTab : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Copies the tab's part of the settings record from its controls (before the settings
    // file is written).
    virtual void copyToSettings(SettingsRecord &) { }
    // True when the tab's own file (events, parent file) has changes to write.
    virtual bool ownFileChanged() const { return false; }
    // Writes the tab's own file when it changed; false when it could not be written (the
    // settings window then shows the save error and closes).
    virtual bool saveOwnFile() { return true; }

Q_SIGNALS:
    // An edit of a value the settings file holds: the window marks its settings changed.
    void settingsChanged();
};
