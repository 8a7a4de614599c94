#pragma once

#include <QString>
#include <optional>

class MachineStore;

// The lock code, kept only as its digest: TextDigest of the code followed by the digest suffix.
// The factory code and the suffix are settings of the program in the machine store, with
// defaults; the default digest (the one in force until a parent sets a code) is computed from
// them, so the factory code always opens a new machine's lock.
class LockCode
{
public:
    // Names in the machine store.
    static constexpr auto kDigestKey = u"LockDigest"; // the second copy of the digest
    static constexpr auto kFactoryCodeKey = u"FactoryCode";
    static constexpr auto kSuffixCodeKey = u"DigestSuffixCode"; // the suffix's character code
    static constexpr auto kDefaultFactoryCode = u"123";
    static constexpr char32_t kDefaultSuffixCode = 0x7E; // "~"

    LockCode(QString factoryCode = QString::fromUtf16(kDefaultFactoryCode),
             char32_t suffixCode = kDefaultSuffixCode);
    // The factory code and the suffix from the store; missing or unusable values keep the
    // defaults. The digest is the default digest until one is chosen.
    static LockCode fromStore(MachineStore *store);

    QString factoryCode() const { return m_factoryCode; }
    QString suffix() const { return m_suffix; }
    QString digestOf(const QString &code) const;
    QString defaultDigest() const;

    QString digest() const { return m_digest; }
    void setDigest(const QString &digest) { m_digest = digest; }
    bool isDefault() const { return m_digest == defaultDigest(); }
    // What every prompt for the code starts with: the factory code while it is in force.
    QString prefill() const;

    // The unlock prompt takes the answer as typed; the parent prompts trim its spaces.
    bool opensLock(const QString &answer) const;
    bool opensParent(const QString &answer) const;

    // The digest in force after a start: the second copy when it was read and is a digest's
    // length, else the lock file's line, else (no second copy and no usable line) the default.
    static QString chooseDigest(const std::optional<QString> &secondCopy, const QString &fileLine,
                                const QString &defaultDigest);

private:
    QString m_factoryCode;
    QString m_suffix;
    QString m_digest;
};
