// Repetitions over texts longer than 2^30 bytes: the open upper bound of
// "*", "+" and "{n,}" means as many as the text holds, not 2^30 - 1.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "olkch.h"
#include "pattern/search_support.h"
#include "support/watchdog.h"

namespace olktest {
namespace {

// A text of zero bytes, which the shorthands below take, mapped sparsely so
// only the page written costs memory, with an inaccessible page behind it.
class SparseText {
public:
    explicit SparseText(size_t size) : size_(size) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t body = (size + page - 1) / page * page;
        mappingSize_ = body + page;
        void* mapping = mmap(nullptr, mappingSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED) return;
        mapping_ = static_cast<uint8_t*>(mapping);
        if (mprotect(mapping_, body, PROT_READ | PROT_WRITE) != 0) return;
        data_ = mapping_ + (body - size);  // the text ends against the inaccessible page
    }
    ~SparseText() {
        if (mapping_ != nullptr) munmap(mapping_, mappingSize_);
    }
    SparseText(const SparseText&) = delete;
    SparseText& operator=(const SparseText&) = delete;

    uint8_t* data() { return data_; }
    int32_t size() const { return static_cast<int32_t>(size_); }

private:
    size_t size_;
    size_t mappingSize_ = 0;
    uint8_t* mapping_ = nullptr;
    uint8_t* data_ = nullptr;
};

TEST(LongTexts, AnOpenRepeatRunsPastTwoToTheThirtyElements) {
    constexpr size_t kSize = 1100000000;  // beyond 2^30
    SparseText text(kSize);
    ASSERT_NE(text.data(), nullptr) << "cannot map " << kSize << " bytes";
    text.data()[kSize - 1] = 'q';
    for (const char* pattern : {"^.*q", "^.*?q", "^\\C+q"}) {
        Watchdog watchdog(std::string(pattern) + " over 1.1 GB", std::chrono::seconds(120));
        CompiledPattern compiled(pattern, "");
        ASSERT_EQ(compiled.status(), olkResultOk);
        OlkMatchSpan span{};
        int32_t count = 1;
        EXPECT_EQ(olksRegExpFind_8u(text.data(), text.size(), compiled.state(), &span, &count), olkResultOk)
            << pattern;
        ASSERT_EQ(count, 1) << pattern;
        EXPECT_EQ(span.ptr, text.data()) << pattern;
        EXPECT_EQ(span.len, text.size()) << pattern;
    }
}

}  // namespace
}  // namespace olktest
