#pragma once

#include <QString>

// Where a test finds the checkout, the build's program folder, the data beside its source and
// the folder for its screenshots. They are compiled into a file of their own rather than into
// every test: a compiler cache can then share the tests between checkouts in other folders.
namespace TestPaths {

const char *sourceDirBytes();
const char *programDirBytes();
const char *testDataDirBytes();
const char *shotDirBytes();

inline QString sourceDir() { return QString::fromUtf8(sourceDirBytes()); }
inline QString programDir() { return QString::fromUtf8(programDirBytes()); }
inline QString testDataDir() { return QString::fromUtf8(testDataDirBytes()); }
inline QString shotDir() { return QString::fromUtf8(shotDirBytes()); }

} // namespace TestPaths
