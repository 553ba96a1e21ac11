#include "grep_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "commands.h"
#include "grep_search.h"
#include "io.h"

namespace olks {
namespace {

// Regular files are read this much at a time; a pipe or terminal gives
// what has arrived.
constexpr size_t kReadBytes = size_t{1} << 20;

struct Run {
    const GrepSettings& settings;
    LineSearcher searcher;
    bool severalOperands;
    ReportShared shared;
    bool outputIsFile = false;  // standard output is this regular file
    dev_t outputDevice = 0;
    ino_t outputInode = 0;
    bool anySelected = false;
    bool anyError = false;
    bool quit = false;
};

// The last line feed in [from, to), or null.
const uint8_t* lastLineFeed(const uint8_t* from, const uint8_t* to) {
    return to > from ? static_cast<const uint8_t*>(memrchr(from, '\n', static_cast<size_t>(to - from))) : nullptr;
}

class FileReader {
public:
    FileReader(Input& in, Run& run, FileReport& report) : in_(in), run_(run), report_(report) {}

    // Reads and searches the whole input; false after a read error.
    bool readAndSearch() {
        for (;;) {
            if (!makeRoom()) return false;
            const ssize_t got = in_.read(buffer_.data() + held_, buffer_.size() - held_);
            if (got < 0) return false;
            const bool atEnd = got == 0;
            if (!run_.settings.report.text && std::memchr(buffer_.data() + held_, 0, static_cast<size_t>(got)))
                report_.setBinary();
            held_ += static_cast<size_t>(got);
            handleLines(atEnd);
            if (!searching_ && !report_.wantsTrailing()) return true;
            if (atEnd) return true;
            if (!in_.regular()) Output::standard().flush();
            compact();
        }
    }

    bool searchStopped() const { return !searching_; }

private:
    // Room for the next read; a line must stay below the library's 32-bit
    // lengths together with its line feed.
    bool makeRoom() {
        if (held_ - searched_ >= kLargestText - kReadBytes)
            return fail("%s: a line is longer than 2 GiB - 1 MiB bytes, more than one search can take",
                        in_.name().c_str()),
                   false;
        if (buffer_.size() - held_ < kReadBytes) buffer_.grow(std::max(buffer_.size() * 2, held_ + kReadBytes), held_);
        return true;
    }

    // Searches the whole lines that arrived; at the end also the last line.
    void handleLines(bool atEnd) {
        const uint8_t* data = buffer_.data();
        const uint8_t* nl = lastLineFeed(data + searched_, data + held_);
        const uint8_t* cut = atEnd ? data + held_ : nl != nullptr ? nl + 1 : nullptr;
        if (cut == nullptr || cut == data + searched_) return;
        report_.setBuffer(data, base_);
        if (searching_) searching_ = run_.searcher.search(data + searched_, cut, report_) && report_.finishBlock(cut);
        if (!searching_) report_.trailing(cut);
        searched_ = static_cast<size_t>(cut - data);
    }

    // Moves what the report may still need to the buffer's start.
    void compact() {
        report_.setBuffer(buffer_.data(), base_);
        const long long keep = report_.keepFrom(buffer_.data() + searched_);
        const size_t drop = static_cast<size_t>(keep - base_);
        if (drop == 0) return;
        std::memmove(buffer_.data(), buffer_.data() + drop, held_ - drop);
        held_ -= drop;
        searched_ -= drop;
        base_ += static_cast<long long>(drop);
    }

    Input& in_;
    Run& run_;
    FileReport& report_;
    ByteBuffer buffer_;
    size_t held_ = 0;      // bytes in the buffer
    size_t searched_ = 0;  // bytes of it already searched
    long long base_ = 0;   // file offset of the buffer's first byte
    bool searching_ = true;
};

void grepInput(Input& in, bool showName, Run& run) {
    const GrepSettings& s = run.settings;
    FileReport report(s.report, run.shared, in.name(), showName);
    // As grep: no line is read, and only -L prints (every name).
    if (s.report.maxCount == 0) {
        if (s.report.mode == ReportMode::FilesWithoutMatch) report.finishFile();
        return;
    }
    FileReader reader(in, run, report);
    if (!reader.readAndSearch()) run.anyError = true;
    report.finishFile();
    run.anySelected |= report.selected() > 0;
    run.anyError |= report.hitLimit();
    run.quit |= report.quit();
    // A later reader of standard input starts after the last selected line.
    if (report.stoppedAtMaxCount() && in.descriptor() == STDIN_FILENO && in.regular())
        lseek(STDIN_FILENO, report.lastSelectedEnd(), SEEK_SET);
}

void grepPath(const std::string& path, const std::string& shown, bool showName, Run& run) {
    Input in;
    const bool stdinPath = path == "-";
    if (!in.open(path, stdinPath ? run.settings.label : shown, run.settings.noMessages)) {
        run.anyError = true;
        return;
    }
    // Lines written into the file being read would be read again, without
    // end; as grep, this is refused when lines are printed.
    const ReportSettings& r = run.settings.report;
    if (run.outputIsFile && in.regular() && in.device() == run.outputDevice && in.inode() == run.outputInode &&
        r.mode == ReportMode::Lines && (r.maxCount < 0 || r.maxCount > 1)) {
        if (!run.settings.noMessages) fail("%s: input file is also the output", in.name().c_str());
        run.anyError = true;
        return;
    }
    grepInput(in, showName, run);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

struct DirectoryId {
    dev_t device;
    ino_t inode;
};

void grepDirectory(const std::string& dir, std::vector<DirectoryId>& path, Run& run);

// An entry met under -r: directories are entered, regular files read;
// symbolic links only under -R; devices, pipes and sockets are passed over.
void grepEntry(const std::string& name, std::vector<DirectoryId>& path, Run& run, bool operand) {
    struct stat info;
    const bool follow = operand || run.settings.followLinks;
    if ((follow ? stat(name.c_str(), &info) : lstat(name.c_str(), &info)) != 0) {
        if (!run.settings.noMessages) fail("%s: %s", name.c_str(), std::strerror(errno));
        run.anyError = true;
        return;
    }
    const int names = run.settings.fileNames;
    const bool showName = names == 1 || (names < 0 && (!operand || run.severalOperands));
    if (S_ISDIR(info.st_mode)) {
        for (const DirectoryId& id : path) {
            if (id.device == info.st_dev && id.inode == info.st_ino) {
                if (!run.settings.noMessages) fail("%s: recursive directory loop", name.c_str());
                return;
            }
        }
        path.push_back(DirectoryId{info.st_dev, info.st_ino});
        grepDirectory(name, path, run);
        path.pop_back();
        return;
    }
    if (S_ISREG(info.st_mode) || operand) grepPath(name, name, showName, run);
}

void grepDirectory(const std::string& dir, std::vector<DirectoryId>& path, Run& run) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
        if (!run.settings.noMessages) fail("%s: %s", dir.empty() ? "." : dir.c_str(), std::strerror(errno));
        run.anyError = true;
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (run.quit) return;
        grepEntry(joinPath(dir, name), path, run, false);
    }
}

}  // namespace

bool wantsMatches(const GrepSettings& settings) {
    const ReportSettings& r = settings.report;
    return r.mode == ReportMode::Lines && !r.invert && (r.onlyMatching || r.color);
}

int grepOperands(const GrepSettings& settings, GrepPattern& pattern, const std::vector<std::string>& operands) {
    Run run{settings, LineSearcher(pattern, wantsMatches(settings), settings.perLine), operands.size() > 1,
            ReportShared{}};
    struct stat output;
    if (fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode)) {
        run.outputIsFile = true;
        run.outputDevice = output.st_dev;
        run.outputInode = output.st_ino;
    }
    std::vector<DirectoryId> path;
    if (operands.empty() && settings.recursive) {
        grepDirectory("", path, run);
    } else if (operands.empty()) {
        grepPath("-", "-", settings.fileNames == 1, run);
    }
    for (const std::string& operand : operands) {
        if (run.quit) break;
        if (settings.recursive && operand != "-") {
            grepEntry(operand, path, run, true);
        } else {
            grepPath(operand, operand, settings.fileNames == 1 || (settings.fileNames < 0 && run.severalOperands), run);
        }
    }
    Output::standard().flush();
    if (run.quit) return kExitFound;
    if (run.anyError) return kExitError;
    return run.anySelected ? kExitFound : kExitNotFound;
}

}  // namespace olks
