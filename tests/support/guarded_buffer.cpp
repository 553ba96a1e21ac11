/*
 * Maps whole pages without access, opens the inner ones for reading and writing, and sets the
 * range flush against one closed outer page.
 */
#include "support/guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace olktest {

namespace {
size_t pageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Placement placement) : size_(size) {
    const size_t page = pageSize();
    const size_t dataPages = (size + page - 1) / page;
    mappingSize_ = (dataPages + 2) * page;
    void* m = mmap(nullptr, mappingSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    mapping_ = static_cast<uint8_t*>(m);
    uint8_t* usable = mapping_ + page;
    if (dataPages > 0 && mprotect(usable, dataPages * page, PROT_READ | PROT_WRITE) != 0) std::abort();
    // With 4096-byte pages and size 100, AgainstEnd starts at usable + 3996, so offset 100 is
    // already the closed page.
    data_ = placement == Placement::AgainstEnd ? usable + dataPages * page - size : usable;
}

GuardedBuffer::GuardedBuffer(const void* contents, size_t size, Placement placement)
    : GuardedBuffer(size, placement) {
    // Skipped for size 0, as memcpy needs valid pointers even then.
    if (size > 0) std::memcpy(data_, contents, size);
}

GuardedBuffer::~GuardedBuffer() { munmap(mapping_, mappingSize_); }

}  // namespace olktest
