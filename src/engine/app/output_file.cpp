#include "engine/app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/app/detail/json_output.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Room left in a 255-byte file name for the temporary suffix.
constexpr std::size_t kMaxBaseInTempName = 200;
constexpr int kMaxNameAttempts = 100;

struct Target {
    std::string path;
    bool replace = true;  // false: write straight to what is there
};

Target resolveTarget(const std::string& path) {
    struct stat st {};
    // Nothing there, or unreachable: a new file, whose creation will tell why it cannot be.
    if (::stat(path.c_str(), &st) != 0)
        return {path, true};
    if (!S_ISREG(st.st_mode))
        return {path, false};
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        fs::path real = fs::canonical(path, ec);
        if (!ec)
            return {real.string(), true};
    }
    return {path, true};
}

std::string reason(const char* what, int error) {
    return std::string(what) + std::strerror(error);
}

std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A new file "<folder>/.<name>.tmp-<pid>-<n>" opened for writing; -1 with why in error.
int createTemp(const std::string& folder, const std::string& forPath, std::string& tempPath,
               std::string& error) {
    static std::atomic<unsigned> counter{0};
    std::string base = fs::path(forPath).filename().string().substr(0, kMaxBaseInTempName);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        tempPath = (fs::path(folder) / ("." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++)))
                       .string();
        // 0666 so that the umask gives the file the mode a plain new file would have.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error = "cannot create a temporary file in '" + folder + "': " + std::strerror(errno);
            return -1;
        }
    }
    error = "cannot find a free temporary name in '" + folder + "'";
    return -1;
}

std::string writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            return "the file took no more bytes";
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::string writeStraight(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::strerror(errno);
    std::string error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error.empty())
        error = std::strerror(errno);
    return error;
}

std::string replaceAtomically(const std::string& path, std::string_view bytes) {
    std::string temp;
    std::string error;
    int fd = createTemp(folderOf(path), path, temp, error);
    if (fd < 0)
        return error;
    error = writeAll(fd, bytes);
    // A full disk can also show first at the flush or the close.
    if (error.empty() && ::fsync(fd) != 0)
        error = std::strerror(errno);
    if (::close(fd) != 0 && error.empty())
        error = std::strerror(errno);
    if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        error = reason("cannot move the temporary file into place: ", errno);
    if (!error.empty())
        ::unlink(temp.c_str());
    return error;
}

}  // namespace

std::string dumpJson(const nlohmann::json& json) {
    // Error lines and stored text may hold any bytes; what is not UTF-8 is written as U+FFFD
    // rather than thrown over, which would lose the whole file.
    return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string writeOutputFile(const std::string& path, std::string_view bytes) {
    Target target = resolveTarget(path);
    return target.replace ? replaceAtomically(target.path, bytes)
                          : writeStraight(target.path, bytes);
}

std::string createStagingFile(const std::string& path, std::string& staging) {
    Target target = resolveTarget(path);
    std::string folder;
    if (target.replace) {
        folder = folderOf(target.path);
    } else {
        std::error_code ec;
        folder = fs::temp_directory_path(ec).string();
        if (ec)
            return "no temporary folder: " + ec.message();
    }
    std::string error;
    int fd = createTemp(folder, target.path, staging, error);
    if (fd < 0)
        return error;
    ::close(fd);
    return {};
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[16384];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool isCompletePng(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // A zero-length IEND chunk: length, type, and its fixed CRC.
    constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.size() >= kSignature.size() + kEnd.size() && bytes.starts_with(kSignature) &&
           bytes.ends_with(kEnd);
}

}  // namespace engine
