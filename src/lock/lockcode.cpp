/*
 * Keeps the lock code only as a digest. Each answer gets the one-character suffix appended and
 * goes through TextDigest, and the result is compared with the digest in force. fromStore takes
 * the factory code and the suffix from the machine store, falling back to the defaults. The
 * constructor starts from the factory code's digest, and chooseDigest decides which stored copy
 * replaces it after start.
 */
#include "lock/lockcode.h"

#include "platform/machinestore.h"
#include "speech/textdigest.h"
#include "text/textfile.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kDigestLength = 32;
}

LockCode::LockCode(QString factoryCode, char32_t suffixCode)
    : m_factoryCode(std::move(factoryCode)), m_suffix(QString::fromUcs4(&suffixCode, 1))
{
    m_digest = defaultDigest();
}

LockCode LockCode::fromStore(MachineStore *store)
{
    QString factory = QString::fromUtf16(kDefaultFactoryCode);
    char32_t suffix = kDefaultSuffixCode;
    if (store) {
        if (const auto code = store->read(QString::fromUtf16(kFactoryCodeKey))) {
            const QString trimmed = TextFile::trimSpaces(*code);
            // A stored factory code that is only spaces is ignored, so the default "123" stays.
            if (!trimmed.isEmpty())
                factory = trimmed;
        }
        if (const auto value = store->read(QString::fromUtf16(kSuffixCodeKey))) {
            bool ok = false;
            const uint code = value->trimmed().toUInt(&ok);
            // Only codes above space and below 0x110000 that are not surrogates are kept, so
            // QString::fromUcs4 always gets one valid code point; "0", "32" or "55296" keep the
            // default 0x7E.
            if (ok && code > 0x20 && code < 0x110000 && !QChar::isSurrogate(code))
                suffix = char32_t(code);
        }
    }
    return LockCode(factory, suffix);
}

QString LockCode::digestOf(const QString &code) const
{
    return TextDigest(QString(code + m_suffix));
}

QString LockCode::defaultDigest() const
{
    return digestOf(m_factoryCode);
}

QString LockCode::prefill() const
{
    return isDefault() ? m_factoryCode : QString();
}

bool LockCode::opensLock(const QString &answer) const
{
    return digestOf(answer) == m_digest;
}

bool LockCode::opensParent(const QString &answer) const
{
    return digestOf(TextFile::trimSpaces(answer)) == m_digest;
}

QString LockCode::chooseDigest(const std::optional<QString> &secondCopy, const QString &fileLine,
                               const QString &defaultDigest)
{
    // A second copy of any other length falls through to the file line, even when that line is
    // empty or too short.
    if (secondCopy && secondCopy->size() == kDigestLength)
        return *secondCopy;
    if (!secondCopy && fileLine.size() != kDigestLength)
        return defaultDigest;
    return fileLine;
}
