/*
 * Shows the review settings as two spin boxes in one row of the parent's tab. It compares what is
 * shown with what was last loaded or saved, and writes and applies the shown values only when
 * saving succeeds.
 */
#include "app/reviewsettingssection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <cmath>

using namespace Qt::StringLiterals;

ReviewSettingsSection::ReviewSettingsSection(QString file,
                                             std::function<void(const ReviewSettings &)> applied,
                                             QWidget *parent)
    : SettingsTab(parent), m_file(std::move(file)), m_applied(std::move(applied)),
      m_loaded(ReviewSettings::load(m_file))
{
    setObjectName(u"ReviewSettingsSection"_s);
    // One row under the lists: the tab has no room for a framed box.
    QWidget *frame = this;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    auto *caption = new QLabel(QString::fromUtf16(kCaption) + u"："_s, frame);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    row->addWidget(caption);

    Spin_baowo = new QSpinBox(frame);
    Spin_baowo->setObjectName(u"Spin_baowo"_s);
    // Retention is a fraction shown in per cent: 0.9 becomes 90. Rounding with lround keeps a
    // value such as 0.95 × 100 from truncating to 94.
    Spin_baowo->setRange(int(std::lround(ReviewSettings::kMinRetention * 100)),
                         int(std::lround(ReviewSettings::kMaxRetention * 100)));
    Spin_baowo->setSuffix(u" %"_s);
    Spin_baowo->setValue(int(std::lround(m_loaded.retention * 100)));
    Spin_baowo->setToolTip(u"数值越高，复习越勤；90% 适合大多数孩子"_s);

    Spin_meitian = new QSpinBox(frame);
    Spin_meitian->setObjectName(u"Spin_meitian"_s);
    Spin_meitian->setRange(ReviewSettings::kMinDailyLimit, ReviewSettings::kMaxDailyLimit);
    Spin_meitian->setValue(m_loaded.dailyLimit);

    row->addWidget(new QLabel(QString::fromUtf16(kRetentionLabel), frame));
    row->addWidget(Spin_baowo);
    row->addSpacing(30);
    row->addWidget(new QLabel(QString::fromUtf16(kLimitLabel), frame));
    row->addWidget(Spin_meitian);
    row->addWidget(new QLabel(QString::fromUtf16(kLimitUnit), frame));
    row->addStretch();
}

ReviewSettings ReviewSettingsSection::shown() const
{
    ReviewSettings s;
    // Per cent back to a fraction, e.g. 85 becomes 0.85, then passed through bounded().
    s.retention = Spin_baowo->value() / 100.0;
    s.dailyLimit = Spin_meitian->value();
    return s.bounded();
}

// If the write fails, m_loaded keeps its old value, so ownFileChanged stays true and nothing is
// applied. The callback runs only after a successful write.
bool ReviewSettingsSection::saveOwnFile()
{
    const ReviewSettings s = shown();
    if (!s.save(m_file))
        return false;
    m_loaded = s;
    if (m_applied)
        m_applied(s);
    return true;
}
