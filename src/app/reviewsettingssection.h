#pragma once

#include "memory/reviewsettings.h"
#include "widgets/settingstab.h"

#include <QString>
#include <functional>

class QSpinBox;

// The review's settings in the parent's tab: how sure the child should still be of a character
// when it comes back (the desired retention, 80–95 %) and how many characters a day come back.
class ReviewSettingsSection : public SettingsTab
{
    Q_OBJECT
public:
    static constexpr auto kCaption = u"复习";
    static constexpr auto kRetentionLabel = u"字快要忘记时复习（记住的把握）：";
    static constexpr auto kLimitLabel = u"每天最多复习：";
    static constexpr auto kLimitUnit = u"个字";

    // file: where the settings are kept; applied: the saved settings, once written.
    ReviewSettingsSection(QString file, std::function<void(const ReviewSettings &)> applied,
                          QWidget *parent = nullptr);

    ReviewSettings shown() const;
    bool ownFileChanged() const override { return shown() != m_loaded; }
    bool saveOwnFile() override;
    QSize sizeHint() const override { return {780, 30}; }

    QSpinBox *Spin_baowo = nullptr; // retention in per cent
    QSpinBox *Spin_meitian = nullptr; // characters a day

private:
    QString m_file;
    std::function<void(const ReviewSettings &)> m_applied;
    ReviewSettings m_loaded;
};
