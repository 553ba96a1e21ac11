// I/O shared by the olks commands: messages, checked output, and input
// files read in chunks.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace olks {

// The longest text one library call takes: lengths are signed 32-bit.
inline constexpr size_t kLargestText = 0x7FFFFFFF;

// Prints "olks: " and the message to standard error; returns kExitError.
int fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Name of an OlkResult status code, for messages.
const char* statusName(int32_t status);

// Opens a file for streaming with stdio ("-": standard input); null after
// printing an error.
std::FILE* openInput(const std::string& path);

// Reports "olks: write error: REASON" and ends the process with exit
// status 2: output that cannot be written makes every later step useless.
[[noreturn]] void writeFailed(int error);

// Buffered, checked standard output.  Every failed write ends the process
// through writeFailed.
class Output {
public:
    static Output& standard();

    void write(const void* data, size_t length);
    void put(char c) {
        if (used_ == sizeof buffer_) drain();
        buffer_[used_++] = c;
    }
    void text(const char* s);
    void number(unsigned long long value);
    void flush();

private:
    void drain();

    size_t used_ = 0;
    char buffer_[1 << 16];
};

// Bytes that are not cleared when they are allocated, so that only the
// pages a read fills are ever touched.
class ByteBuffer {
public:
    uint8_t* data() { return data_.get(); }
    size_t size() const { return size_; }
    // At least n bytes; the first `keep` keep their values.
    void grow(size_t n, size_t keep);

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
};

// An input file read with read(2): a regular file in large pieces, a pipe
// or terminal as the bytes arrive.
class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();

    // Opens path ("-": standard input, shown as displayName); false after
    // printing "olks: NAME: reason" unless quiet.
    bool open(const std::string& path, const std::string& displayName, bool quiet = false);
    // Reads at most length bytes; 0 at the end, -1 after printing an error.
    ssize_t read(void* data, size_t length);
    // Reads everything, refusing more than limit bytes before reading them
    // when the size is known; false after printing why.
    bool readAll(std::vector<uint8_t>& out, size_t limit, const char* command);

    int descriptor() const { return fd_; }
    bool regular() const { return regular_; }
    // Size of a regular file, else -1.
    long long size() const { return size_; }
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }
    const std::string& name() const { return name_; }

private:
    int fd_ = -1;
    bool owned_ = false;
    bool regular_ = false;
    long long size_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string name_;
};

}  // namespace olks
