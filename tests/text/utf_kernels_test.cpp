// The UTF conversions against the plain model, for every implementation:
// the AVX2 kernels (where the processor has AVX2), the portable ones and the
// exported entries.  Every length to 300 at every alignment and the lengths
// around the vector windows and blocks up to 1100, with destinations short
// of, at and beyond the need (so full destinations cut inside a sequence
// and inside a surrogate pair), and buffers against pages that fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exports.h"
#include "kernels/utf.h"
#include "support/guarded_buffer.h"
#include "support/utf_model.h"
#include "support/utf_text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;
using olk::kernels::UtfProgress;
using olktest::Malformed;

template <class Src, class Dst>
using Kernel = UtfProgress (*)(const Src*, uint32_t, Dst*, uint32_t, bool);

template <class Src, class Dst, OlkResult (*entry)(const Src*, uint32_t*, Dst*, uint32_t*, int32_t)>
UtfProgress viaEntry(const Src* src, uint32_t n, Dst* dst, uint32_t capacity, bool bigEndian) {
    uint32_t srcLen = n, dstLen = capacity;
    EXPECT_EQ(entry(src, &srcLen, dst, &dstLen, bigEndian), olkResultOk);
    return {srcLen, dstLen};
}

struct Implementation {
    const char* name;
    Kernel<uint8_t, uint16_t> to16;
    Kernel<uint16_t, uint8_t> to8;
};

std::vector<Implementation> implementations() {
    std::vector<Implementation> all = {
        {"entry", viaEntry<uint8_t, uint16_t, olk::olksConvertUTF_8u16u>,
         viaEntry<uint16_t, uint8_t, olk::olksConvertUTF_16u8u>},
        {"portable", olk::kernels::portable::utf8ToUtf16, olk::kernels::portable::utf16ToUtf8}};
    if (olk::kernels::processorSupports(olk::kernels::Isa::Avx2))
        all.push_back({"avx2", olk::kernels::avx2::utf8ToUtf16, olk::kernels::avx2::utf16ToUtf8});
    return all;
}

// The need itself, one more and plenty more, one to three short of it, and
// one short by a random amount.
std::vector<uint32_t> capacitiesNear(uint32_t need, std::mt19937& rng) {
    std::vector<uint32_t> capacities = {need, need + 1, need + 17};
    for (uint32_t shortBy : {1u, 2u, 3u})
        if (need >= shortBy) capacities.push_back(need - shortBy);
    if (need > 0) capacities.push_back(uint32_t(rng() % need));
    return capacities;
}

const std::vector<uint8_t>& outputOf(const olktest::ModelResult& r, uint8_t*) { return r.bytes; }
const std::vector<uint16_t>& outputOf(const olktest::ModelResult& r, uint16_t*) { return r.units; }

olktest::ModelResult model(const uint8_t* src, uint32_t n, uint32_t capacity, bool bigEndian) {
    return olktest::modelUtf8To16(src, n, capacity, bigEndian);
}
olktest::ModelResult model(const uint16_t* src, uint32_t n, uint32_t capacity, bool bigEndian) {
    return olktest::modelUtf16To8(src, n, capacity, bigEndian);
}

// Converts into capacity elements followed by canaries and compares with the
// model: consumed and written counts, the written elements, and no element
// past the capacity touched.
template <class Src, class Dst>
testing::AssertionResult matchesModel(Kernel<Src, Dst> kernel, const Src* src, uint32_t n, uint32_t capacity,
                                      bool bigEndian) {
    constexpr size_t kCanaries = 8;
    const Dst canary = Dst(0xA5A5);
    std::vector<Dst> dst(capacity + kCanaries, canary);
    const UtfProgress got = kernel(src, n, dst.data(), capacity, bigEndian);
    const olktest::ModelResult want = model(src, n, capacity, bigEndian);
    const std::vector<Dst>& wantOut = outputOf(want, static_cast<Dst*>(nullptr));
    if (got.consumed != want.consumed || got.written != wantOut.size())
        return testing::AssertionFailure() << "consumed " << got.consumed << " written " << got.written << ", want "
                                           << want.consumed << " and " << wantOut.size();
    const auto differ = std::mismatch(wantOut.begin(), wantOut.end(), dst.begin());
    if (differ.first != wantOut.end())
        return testing::AssertionFailure() << "element " << (differ.first - wantOut.begin()) << " is " << *differ.second
                                           << ", want " << *differ.first;
    if (std::any_of(dst.begin() + capacity, dst.end(), [&](Dst d) { return d != canary; }))
        return testing::AssertionFailure() << "wrote past the capacity";
    return testing::AssertionSuccess();
}

template <class Src, class Dst>
void expectModelAt(Kernel<Src, Dst> kernel, const char* name, const std::vector<Src>& text, std::vector<Src>& storage,
                   size_t align, bool bigEndian, std::mt19937& rng) {
    std::copy(text.begin(), text.end(), storage.begin() + align);
    const uint32_t n = uint32_t(text.size());
    const uint32_t need = uint32_t(outputOf(model(text.data(), n, UINT32_MAX, bigEndian), static_cast<Dst*>(nullptr)).size());
    for (uint32_t capacity : capacitiesNear(need, rng))
        ASSERT_TRUE(matchesModel(kernel, storage.data() + align, n, capacity, bigEndian))
            << name << ": n=" << n << " align=" << align << " capacity=" << capacity << " bigEndian=" << bigEndian;
}

// Three kinds of text by alignment: malformed bytes often, rarely (long
// well-formed stretches for the blocks) and never.
Bytes utf8Text(std::mt19937& rng, size_t n, size_t kind) {
    const Malformed malformed[] = {Malformed::Often, Malformed::Rarely, Malformed::Never};
    return olktest::randomUtf8(rng, n, malformed[kind % 3]);
}

TEST(Utf8To16Kernels, MatchTheModelAtEveryLengthAlignmentAndCapacity) {
    std::mt19937 rng(7);
    Bytes storage(300 + 64);
    for (const Implementation& impl : implementations()) {
        for (size_t n = 0; n <= 300; ++n) {
            const Bytes texts[3] = {utf8Text(rng, n, 0), utf8Text(rng, n, 1), utf8Text(rng, n, 2)};
            for (size_t align = 0; align < 64; ++align)
                expectModelAt(impl.to16, impl.name, texts[(align >> 1) % 3], storage, align, (align & 1) != 0, rng);
        }
    }
}

// The blocks are 32 bytes and read 34, the ASCII steps 64 and 32, the
// windows 16: every length from 301 to 1100 ends the text at every place
// relative to them.
TEST(Utf8To16Kernels, MatchTheModelAroundTheWindowAndBlockSizes) {
    std::mt19937 rng(17);
    Bytes storage(1100 + 64);
    for (const Implementation& impl : implementations()) {
        for (size_t n = 301; n <= 1100; ++n) {
            const Bytes text = utf8Text(rng, n, n);
            for (size_t align : {0, 1, 31, 33}) expectModelAt(impl.to16, impl.name, text, storage, align, (n & 1) != 0, rng);
        }
    }
}

TEST(Utf16To8Kernels, MatchTheModelAtEveryLengthAlignmentAndCapacity) {
    std::mt19937 rng(8);
    Units storage(300 + 64);
    for (const Implementation& impl : implementations()) {
        for (size_t n = 0; n <= 300; ++n) {
            const Units texts[2] = {olktest::randomUtf16(rng, n), olktest::randomUtf16(rng, n, false)};
            for (size_t align = 0; align < 64; ++align) {
                const bool bigEndian = (align & 1) != 0;
                Units text = texts[(align >> 1) & 1];
                if (bigEndian)
                    for (uint16_t& u : text) u = olktest::swap16(u);
                expectModelAt(impl.to8, impl.name, text, storage, align, bigEndian, rng);
            }
        }
    }
}

TEST(Utf16To8Kernels, MatchTheModelAroundTheWindowSizes) {
    std::mt19937 rng(18);
    Units storage(1100 + 64);
    for (const Implementation& impl : implementations()) {
        for (size_t n = 301; n <= 1100; ++n) {
            const Units text = olktest::randomUtf16(rng, n, n % 3 != 0);
            for (size_t align : {0, 1, 15, 17}) expectModelAt(impl.to8, impl.name, text, storage, align, false, rng);
        }
    }
}

// n bytes of one sequence repeated, cut where n ends: the blocks run to the
// very end of such a source.
Bytes repeated(const Bytes& sequence, size_t n) {
    Bytes s;
    while (s.size() < n) s.insert(s.end(), sequence.begin(), sequence.end());
    s.resize(n);
    return s;
}

// A sequence cut by ASCII or by another lead, after a well-formed stretch of
// every length: the cut falls at every place in and between blocks,
// including the end of a block followed by a block of ASCII.
TEST(Utf8To16Kernels, SequenceCutInsideTheTextConvertsByteByByte) {
    const Bytes stretches[] = {{0xD0, 0x96}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}, {'a', 0xC3, 0xA9}};
    const Bytes cuts[] = {{0xC3}, {0xE2}, {0xE2, 0x82}, {0xF0}, {0xF0, 0x9F}, {0xF0, 0x9F, 0x98}};
    const Bytes afters[] = {Bytes(70, 'x'), {0xC3, 0xA9, 'x', 'y'}, {0xE2, 0x82, 0xAC}};
    std::mt19937 rng(19);
    Bytes storage(300);
    for (const Implementation& impl : implementations())
        for (const Bytes& stretch : stretches)
            for (const Bytes& cut : cuts)
                for (const Bytes& after : afters)
                    for (size_t before = 0; before <= 100; ++before) {
                        Bytes text = repeated(stretch, before);
                        text.insert(text.end(), cut.begin(), cut.end());
                        text.insert(text.end(), after.begin(), after.end());
                        expectModelAt(impl.to16, impl.name, text, storage, 0, false, rng);
                    }
}

using Placement = olktest::GuardedBuffer::Placement;
const Placement kPlacements[] = {Placement::AgainstEnd, Placement::AgainstStart};

// Source and destination each directly before and directly after a page
// that faults, the destination exactly as large as the need, one short, or
// large enough for the vector windows to run to the end of the source.
template <class Src, class Dst>
void expectInsideBuffers(Kernel<Src, Dst> kernel, const char* name, const std::vector<Src>& text) {
    const uint32_t n = uint32_t(text.size());
    const uint32_t need = uint32_t(outputOf(model(text.data(), n, UINT32_MAX, false), static_cast<Dst*>(nullptr)).size());
    for (Placement sourcePlace : kPlacements) {
        const olktest::GuardedBuffer src(text.data(), sizeof(Src) * n, sourcePlace);
        for (Placement destinationPlace : kPlacements)
            for (uint32_t capacity : {need, need - (need > 0), need + 64}) {
                olktest::GuardedBuffer dst(sizeof(Dst) * size_t(capacity), destinationPlace);
                const UtfProgress got = kernel(reinterpret_cast<const Src*>(src.data()), n,
                                               reinterpret_cast<Dst*>(dst.data()), capacity, false);
                const olktest::ModelResult want = model(text.data(), n, capacity, false);
                EXPECT_EQ(got.consumed, want.consumed) << name << " n=" << n << " capacity=" << capacity;
                EXPECT_EQ(got.written, outputOf(want, static_cast<Dst*>(nullptr)).size()) << name << " n=" << n;
            }
    }
}

// Besides random text, one sequence repeated, so that the blocks meet the
// end of the source at every offset.
TEST(UtfKernels, ReadsAndWritesStayInsideTheBuffers) {
    std::mt19937 rng(11);
    const Bytes sequences[] = {{0xD0, 0x96}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}, {'a'}};
    for (size_t n = 0; n <= 300; ++n) {
        for (const Implementation& impl : implementations()) {
            for (const Bytes& sequence : sequences) expectInsideBuffers(impl.to16, impl.name, repeated(sequence, n));
            expectInsideBuffers(impl.to16, impl.name, utf8Text(rng, n, n));
            expectInsideBuffers(impl.to8, impl.name, olktest::randomUtf16(rng, n));
            expectInsideBuffers(impl.to8, impl.name, olktest::randomUtf16(rng, n, false));
        }
    }
}

// A destination one short of the need, at several alignments, stops inside
// its canaries.
TEST(UtfKernels, ShortDestinationsStayInsideTheirCanaries) {
    std::mt19937 rng(12);
    for (size_t n = 1; n <= 100; ++n) {
        const Bytes text8 = utf8Text(rng, n, n);
        const Units text16 = olktest::randomUtf16(rng, n);
        const size_t need16 = olktest::modelUtf8To16(text8.data(), uint32_t(n), UINT32_MAX, false).units.size();
        const size_t need8 = olktest::modelUtf16To8(text16.data(), uint32_t(n), UINT32_MAX, false).bytes.size();
        for (const Implementation& impl : implementations()) {
            for (size_t align : {0, 1, 2, 7}) {
                olktest::CanaryBuffer dst8(need8 - 1, align);
                impl.to8(text16.data(), uint32_t(n), dst8.data(), uint32_t(dst8.size()), false);
                EXPECT_TRUE(dst8.intact()) << impl.name << " n=" << n;
                olktest::CanaryBuffer dst16(2 * (need16 - 1), align * 2);
                impl.to16(text8.data(), uint32_t(n), reinterpret_cast<uint16_t*>(dst16.data()), uint32_t(need16 - 1), true);
                EXPECT_TRUE(dst16.intact()) << impl.name << " n=" << n;
            }
        }
    }
}

}  // namespace
