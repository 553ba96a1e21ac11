// Random literals and text: the two-byte literal searches and the
// multi-literal screen, both implementations, must give the scalar model's
// answer, and must not read outside the text or the literals (each lives in
// an allocation of its exact size).
//
// Input layout: byte 0 case-blindness (bit i % 8 for literal i), byte 1
// literal count (1 + value % 64), byte 2 start position (value / 255 of the
// text); then each literal as a length byte (1 + value % 48, or from 0xF0 up
// 100 + 10 x (value - 0xF0)) and its bytes; whatever remains is the text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kernels/literal_model.h"
#include "kernels/literal_pair.h"
#include "kernels/literal_screen.h"

namespace {

namespace kernels = olk::kernels;

// The result is at least 1. Codes below 0xF0 give 1 to 48 (0x31 is 49, so 2); the others give 100
// to 250 in steps of ten (0xF3 gives 130).
int32_t literalLength(uint8_t code) { return code >= 0xF0 ? 100 + 10 * (code - 0xF0) : 1 + code % 48; }

// Searches for one literal case-blind and exactly, from both ends. The prepared forms are shared
// by both implementations, and the text may be empty or shorter than the literal.
void checkPairSearches(const std::vector<uint8_t>& text, const std::vector<uint8_t>& literal) {
    const auto n = int32_t(text.size()), m = int32_t(literal.size());
    kernels::CaseBlindLiteral caseBlind;
    kernels::ExactLiteral exact;
    kernels::prepareCaseBlindLiteral(literal.data(), m, &caseBlind);
    kernels::prepareExactLiteral(literal.data(), m, &exact);
    const int32_t blindFirst = olktest::modelFindFirst(text.data(), n, literal.data(), m, true);
    const int32_t blindLast = olktest::modelFindLast(text.data(), n, literal.data(), m, true);
    const int32_t exactFirst = olktest::modelFindFirst(text.data(), n, literal.data(), m, false);
    const int32_t exactLast = olktest::modelFindLast(text.data(), n, literal.data(), m, false);
    if (kernels::portable::findCaseBlind(text.data(), n, caseBlind, literal.data()) != blindFirst ||
        kernels::portable::findCaseBlindReverse(text.data(), n, caseBlind, literal.data()) != blindLast ||
        kernels::portable::findExact(text.data(), n, exact, literal.data()) != exactFirst ||
        kernels::portable::findExactReverse(text.data(), n, exact, literal.data()) != exactLast)
        std::abort();
    // AVX2 instructions would fault on a processor without them, so there only the portable
    // results are compared.
    if (!kernels::processorSupports(kernels::Isa::Avx2)) return;
    if (kernels::avx2::findCaseBlind(text.data(), n, caseBlind, literal.data()) != blindFirst ||
        kernels::avx2::findCaseBlindReverse(text.data(), n, caseBlind, literal.data()) != blindLast ||
        kernels::avx2::findExact(text.data(), n, exact, literal.data()) != exactFirst ||
        kernels::avx2::findExactReverse(text.data(), n, exact, literal.data()) != exactLast)
        std::abort();
}

// Defines the answer a screen must give: the leftmost position, and among literals occurring there
// the lowest index, not the longest. With "a" and "ab" in that order, the text "xab" gives {1, 0}.
// Positions count from the start of the text, not from the start position.
kernels::LiteralMatch modelScreen(const std::vector<uint8_t>& text, int32_t from,
                                  const std::vector<kernels::LiteralView>& literals, uint64_t caseBlind) {
    const auto n = int32_t(text.size());
    // Positions form the outer loop; with the loops swapped, an early literal far to the right
    // would beat a later one further left. The length test keeps the model inside the text.
    for (int32_t p = from; p < n; ++p)
        for (size_t i = 0; i < literals.size(); ++i)
            if (literals[i].length <= n - p &&
                olktest::modelOccursAt(text.data() + p, literals[i].bytes, literals[i].length, caseBlind >> i & 1))
                return {p, int32_t(i)};
    return {-1, -1};
}

void checkScreen(const std::vector<uint8_t>& text, int32_t from, const std::vector<kernels::LiteralView>& literals,
                 uint64_t caseBlind) {
    kernels::LiteralScreen screen;
    // A refusal counts as a failure, so every list the entry point builds must be accepted, up to
    // kScreenMaxLiterals literals.
    if (!kernels::prepareLiteralScreen(literals.data(), int32_t(literals.size()), caseBlind, &screen)) std::abort();
    const kernels::LiteralMatch expected = modelScreen(text, from, literals, caseBlind);
    // The literal index is compared only on a hit; without one, only the position has to agree.
    auto check = [&](auto find) {
        const kernels::LiteralMatch got = find(text.data(), int32_t(text.size()), from, screen, literals.data());
        if (got.position != expected.position || (got.position >= 0 && got.literal != expected.literal)) std::abort();
    };
    check(kernels::portable::findLeftmostLiteral);
    if (kernels::processorSupports(kernels::Isa::Avx2)) check(kernels::avx2::findLeftmostLiteral);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The multiplication copies byte 0 into all eight bytes, so bit i equals bit i % 8: 0x05 marks
    // literals 0, 2, 8, 10 and so on.
    const uint64_t caseBlind = uint64_t{data[0]} * 0x0101010101010101ull;
    const int32_t count = 1 + data[1] % kernels::kScreenMaxLiterals;
    const uint8_t fromCode = data[2];
    size_t at = 3;
    // The views in literals are bare pointers into these vectors, so storage has to outlive both
    // checks.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> storage;
    std::vector<kernels::LiteralView> literals;
    while (int32_t(literals.size()) < count && at < size) {
        const size_t length = size_t(literalLength(data[at++]));
        // A literal that would run past the input ends the list. Its length byte is already
        // consumed, and the bytes after it become the text.
        if (length > size - at) break;
        storage.push_back(std::make_unique<std::vector<uint8_t>>(data + at, data + at + length));
        literals.push_back({storage.back()->data(), int32_t(length)});
        at += length;
    }
    if (literals.empty()) return 0;
    const std::vector<uint8_t> text(data + at, data + size);
    checkPairSearches(text, *storage.front());
    // Code 0 gives the start and 255 the very end, where no literal fits; 128 with 10 bytes of
    // text gives 1280 / 255 = 5.
    const int32_t from = int32_t(text.size() * fromCode / 255);
    // Clears the bits beyond the last literal: three literals keep caseBlind & 7. A full 64 is
    // handled apart because shifting a 64-bit value by 64 is undefined.
    checkScreen(text, from, literals,
                literals.size() == 64 ? caseBlind : caseBlind & ((uint64_t{1} << literals.size()) - 1));
    return 0;
}
