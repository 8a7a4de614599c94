#pragma once

#include "platform/skinengine.h"

// Skin files (".she") are Qt style sheets; attaching one sets it on the whole application, so
// that every window, open or opened later, takes it up.
class StyleSheetSkinEngine : public SkinEngine
{
public:
    // Skins are small: anything larger is not one of ours and is refused.
    static constexpr qint64 kMaxSkinBytes = 256 * 1024;

    bool attach(const QString &path) override;
    void detach() override;
    QString attached() const override { return m_attached; }

    // The style sheet of a skin file, or an empty text when it cannot be read.
    static QString readSkin(const QString &path);

private:
    QString m_attached;
};
