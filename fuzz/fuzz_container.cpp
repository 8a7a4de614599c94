// Asset containers (the animations and the database): a trailer that does not parse, points past
// the end or over itself gives no payload; one that reads gives a payload inside the file, in
// front of the trailer. Whatever the input, wrapping it gives a container that reads back to it.
#include "fuzzfiles.h"
#include "speech/assetcontainer.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QByteArrayView key = AssetContainer::kDefaultKey;
    const QString file = path(QStringLiteral("container/ciyu"));
    put(file, data, size);

    const auto span = AssetContainer::locatePayload(file, key);
    const auto payload = AssetContainer::readPayload(file, key);
    require(span.has_value() == payload.has_value(), "the span and the payload disagree");
    if (span) {
        require(span->start >= 1 && span->length >= 0, "a span before the file");
        require(span->start - 1 + span->length <= qint64(size), "a span past the end");
        require(payload->size() == span->length, "a payload of another length");
        require(*payload
                    == QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size))
                           .sliced(span->start - 1, span->length),
                "a payload from elsewhere");
    }
    const QString folder = subfolder(QStringLiteral("container/out"));
    const bool extracted
        = AssetContainer::ExtractContainer(file, folder, QStringLiteral("pp"), key);
    require(extracted == span.has_value(), "extraction disagrees with the trailer");
    QFile::remove(folder + QStringLiteral("/pp"));

    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray wrapped = AssetContainer::wrap(input, key);
    put(file, wrapped);
    const auto back = AssetContainer::readPayload(file, key);
    require(back && *back == input, "a wrapped payload does not read back");
    return 0;
}
