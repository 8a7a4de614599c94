#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The digest that names the sound files and animation containers and stores the lock code: MD5
// over a message built from the GBK codes of the text, one message byte per character, as 32
// lowercase hex digits. For ASCII text it is the ordinary MD5 of the text's bytes.
QString TextDigest(QStringView text);

// The whole padded message TextDigest hashes (a multiple of 64 bytes). A two-byte character
// enters as its code sign-extended to 32 bits and shifted to its byte position, so its lead byte
// and 0xFF bytes land on the positions after its own, OR-ed with what follows.
QByteArray TextDigestMessage(QStringView text);
