// Buffers placed against inaccessible pages, so that any read or write one
// byte outside the intended range faults at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace olktest {

class GuardedBuffer {
public:
    enum class Placement { AgainstEnd, AgainstStart };

    // A writable range of size bytes, directly followed (AgainstEnd) or
    // preceded (AgainstStart) by a page that faults on access.
    explicit GuardedBuffer(size_t size, Placement placement = Placement::AgainstEnd);
    GuardedBuffer(const void* contents, size_t size, Placement placement = Placement::AgainstEnd);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A destination with canary bytes on both sides; intact() reports whether
// anything outside [data(), data() + size()) was written.
class CanaryBuffer {
public:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kCanary = 0xA5;

    explicit CanaryBuffer(size_t size, size_t alignment = 0)
        : storage_(size + 2 * kGuard + 64, kCanary), size_(size) {
        uintptr_t base = reinterpret_cast<uintptr_t>(storage_.data()) + kGuard;
        uintptr_t aligned = (base + 63) & ~uintptr_t(63);
        data_ = reinterpret_cast<uint8_t*>(aligned + (alignment % 64));
        if (data_ + size_ + kGuard > storage_.data() + storage_.size()) data_ -= 64;
    }
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }
    bool intact() const {
        for (const uint8_t* p = storage_.data(); p < data_; ++p)
            if (*p != kCanary) return false;
        for (const uint8_t* p = data_ + size_; p < storage_.data() + storage_.size(); ++p)
            if (*p != kCanary) return false;
        return true;
    }

private:
    std::vector<uint8_t> storage_;
    uint8_t* data_;
    size_t size_;
};

}  // namespace olktest
