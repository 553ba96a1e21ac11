/*
 * Carries bytes between the commands and the system, and turns failures into messages on standard
 * error. Output gathers small pieces in one process-wide buffer and hands them to write(2), so its
 * bytes do not pass through stdio's own buffer and must be flushed before the process ends. Input
 * wraps one descriptor: open comes first and records the file's size and identity, which readAll
 * then uses to refuse or size its reads. Read errors are reported here and returned, while write
 * errors end the process.
 */
#include "io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "commands.h"
#include "olkch.h"

namespace olks {

int fail(const char* format, ...) {
    std::fputs("olks: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return kExitError;
}

const char* statusName(int32_t status) { return olkResultText(status); }

std::FILE* openInput(const std::string& path) {
    if (path.empty() || path == "-") return stdin;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) fail("%s: %s", path.c_str(), std::strerror(errno));
    return f;
}

void writeFailed(int error) {
    fail("write error: %s", std::strerror(error));
    // _Exit runs no destructors or exit handlers, so nothing tries to write to the broken output
    // again.
    std::_Exit(kExitError);
}

Output& Output::standard() {
    static Output output;
    return output;
}

void Output::write(const void* data, size_t length) {
    const char* bytes = static_cast<const char*>(data);
    // Data of 65536 bytes or more skips the buffer. What is already buffered must go out first, or
    // the bytes would change order.
    if (length >= sizeof buffer_) {
        drain();
        for (size_t done = 0; done < length;) {
            const ssize_t n = ::write(STDOUT_FILENO, bytes + done, length - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) writeFailed(n < 0 ? errno : EIO);
            done += static_cast<size_t>(n);
        }
        return;
    }
    // With 65000 bytes held, 1000 more would make 66000, over 65536, so the buffer is drained and
    // the new bytes start at 0.
    if (used_ + length > sizeof buffer_) drain();
    std::memcpy(buffer_ + used_, bytes, length);
    used_ += length;
}

void Output::text(const char* s) { write(s, std::strlen(s)); }

void Output::number(unsigned long long value) {
    char digits[24];
    int n = 0;
    do {
        // Digits fill the array from its end, as the lowest comes first: 305 puts '5' at 23, '0'
        // at 22 and '3' at 21, and the text starts at 24 - 3. The do loop makes 0 print one digit.
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    write(digits + sizeof digits - n, static_cast<size_t>(n));
}

void Output::drain() {
    for (size_t done = 0; done < used_;) {
        const ssize_t n = ::write(STDOUT_FILENO, buffer_ + done, used_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed(n < 0 ? errno : EIO);
        // write(2) may take only part of the bytes, so the loop resumes after those accepted.
        done += static_cast<size_t>(n);
    }
    used_ = 0;
}

void Output::flush() { drain(); }

void ByteBuffer::grow(size_t n, size_t keep) {
    if (n <= size_) return;
    // The new array is left uninitialized, and keep must not exceed the old size, since that many
    // bytes are copied from it.
    std::unique_ptr<uint8_t[]> larger(new uint8_t[n]);
    if (keep > 0) std::memcpy(larger.get(), data_.get(), keep);
    data_ = std::move(larger);
    size_ = n;
}

Input::~Input() {
    // Standard input is never owned, so it stays open.
    if (owned_) ::close(fd_);
}

bool Input::open(const std::string& path, const std::string& displayName, bool quiet) {
    name_ = displayName;
    if (path.empty() || path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return !quiet && fail("%s: %s", name_.c_str(), std::strerror(errno)), false;
        owned_ = true;
    }
    struct stat info;
    // A failed fstat is not an error: the input then counts as not regular, with size -1.
    if (::fstat(fd_, &info) == 0) {
        regular_ = S_ISREG(info.st_mode);
        size_ = regular_ ? static_cast<long long>(info.st_size) : -1;
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    return true;
}

ssize_t Input::read(void* data, size_t length) {
    for (;;) {
        const ssize_t n = ::read(fd_, data, length);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        fail("%s: %s", name_.c_str(), std::strerror(errno));
        return -1;
    }
}

bool Input::readAll(std::vector<uint8_t>& out, size_t limit, const char* command) {
    if (size_ > static_cast<long long>(limit))
        return fail("%s: %s: %lld bytes; at most %zu bytes can be read whole", command, name_.c_str(), size_, limit),
               false;
    out.clear();
    // One byte beyond the known size lets the first read notice a file that has grown since open.
    // Without a known size, or with size 0, reading starts with 64 KiB.
    size_t piece = size_ > 0 ? static_cast<size_t>(size_) + 1 : size_t{1} << 16;
    for (;;) {
        const size_t held = out.size();
        if (held > limit) return fail("%s: %s: more than %zu bytes; at most that many can be read whole", command,
                                      name_.c_str(), limit),
                                 false;
        out.resize(held + piece);
        const ssize_t got = read(out.data() + held, piece);
        if (got < 0) return false;
        // Cuts off the part of the piece that read did not fill, so held is the true byte count in
        // the next round.
        out.resize(held + static_cast<size_t>(got));
        if (got == 0) return true;
        piece = size_t{1} << 20;
    }
}

}  // namespace olks
