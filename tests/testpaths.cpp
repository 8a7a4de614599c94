// Compiled once for each test with its own folders on the command line; nothing else may include
// them, or a compiler cache could no longer share that file between checkouts.
namespace TestPaths {

const char *sourceDirBytes() { return MIROKA_SOURCE_DIR; }
const char *programDirBytes() { return MIROKA_PROGRAM_DIR; }
const char *testDataDirBytes() { return MIROKA_TEST_DATA_DIR; }
const char *shotDirBytes() { return MIROKA_SHOT_DIR; }

} // namespace TestPaths
