#pragma once

#include <string>
#include <string_view>

namespace engine {

// Writing the files a run was asked for (reports, statistics, screenshots) so that a failure is
// always noticed and never costs the file that was there before.

// Writes bytes to path; "" when every byte reached the file, else why not. A regular file, or
// a path where nothing exists yet, is replaced atomically: the bytes go to a new temporary file
// in the same folder, are flushed to disk, and only then renamed over the target, so a failed
// write leaves the old file as it was and no temporary behind. A symlink to a regular file is
// followed and the file it names is replaced. Anything else at the path (a device such as
// /dev/null or /dev/full, a pipe) cannot be replaced and is written straight to.
std::string writeOutputFile(const std::string& path, std::string_view bytes);

// Creates a new, empty, uniquely named file for a writer that only takes a file name (the PNG
// encoder) to produce what will later go to path: beside path when writeOutputFile would
// replace it, else in the system's temporary folder. "" with the file's name in staging, else
// why not. The caller removes the staging file.
std::string createStagingFile(const std::string& path, std::string& staging);

// The whole content of a file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes);

// True when bytes start with the PNG signature and end with the image-end chunk, i.e. an
// encoder's output that was not cut short.
bool isCompletePng(std::string_view bytes);

}  // namespace engine
