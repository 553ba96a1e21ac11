#include "pattern/matcher/char_tests.h"

namespace olk {

namespace {

inline int32_t passIf(bool condition) { return condition ? kTestPass : kTestFail; }

inline bool isMarkBits(int32_t bits) { return bits >= kCategoryMark && bits <= kCategoryMark + kSubcategoryBits; }

// Major bits equal, and either the mask names no subcategory or it shares
// one with the character.
inline bool categoryMatches(int32_t bits, int32_t mask) {
    const int32_t sub = mask & kSubcategoryBits;
    return (bits & kMajorCategoryBits) == (mask & kMajorCategoryBits) && (sub == 0 || (bits & sub) != 0);
}

// Property bits a category test sees; false when the code point is beyond
// every record and range (no category holds it).
bool categoryBitsOf(int32_t cp, int32_t* bits) {
    if (const UnicodeBlockRange* range = findBlockRange(cp)) {
        *bits = range->propertyBits;
        return true;
    }
    if (const UnicodeRecord* record = lookupCharRecord(cp)) {
        *bits = record->propertyBits;
        return true;
    }
    if (cp >= 0 && cp <= kLastRecordCodePoint) {
        *bits = kCategoryUnassigned;
        return true;
    }
    return false;
}

bool inRangeList(int32_t cp, const RegexNode* node) {
    const CodeRange* ranges = rangeListRanges(*node);
    for (int32_t i = 0; i < rangeListCount(*node); ++i) {
        if (cp >= ranges[i].first && cp <= ranges[i].last) return true;
    }
    return false;
}

inline bool sameCodePoint(int32_t a, int32_t b, bool ignoreCase) {
    return ignoreCase ? foldCodePoint(a) == foldCodePoint(b) : a == b;
}

// Bytes of the combining marks that follow a cluster's first code point.
int32_t marksLength(const uint8_t* p, int32_t remaining) {
    int32_t taken = 0;
    while (taken < remaining) {
        int32_t cp = 0;
        const int32_t length = utf::decodeUtf8ReportingFault(p + taken, remaining - taken, &cp);
        if (length < 1 || !isCombiningMark(cp)) break;
        taken += length;
    }
    return taken;
}

// Shared state of one class evaluation.
struct ClassCharacter {
    const uint8_t* position;
    int32_t remaining;
    int32_t codePoint;  // decoded, or the lead byte of a bad sequence
    int32_t byteCount;
    bool multiByte;     // a well-formed sequence of two bytes or more
    bool ignoreCase;
    uint32_t options;
};

int32_t testCharItem(const ClassCharacter& ch, int32_t value) {
    // A non-ASCII item stands for the character of that code point, so in
    // UTF-8 text it compares with the whole character, not its lead byte.
    if (ch.multiByte && value >= 0x80 && value <= 0xFF) return passIf(sameCodePoint(ch.codePoint, value, ch.ignoreCase));
    const uint8_t lead = ch.position[0];
    return passIf(ch.ignoreCase ? sameByteCaseBlind(lead, value) : lead == value);
}

int32_t testRangeItem(const ClassCharacter& ch, int32_t low, int32_t high) {
    if (low < 256 && high < 256 && ch.byteCount == 1) {
        const uint8_t b = ch.position[0];
        int32_t result = testByteRange(b, low, high);
        if (ch.ignoreCase && isAsciiLetter(b)) result &= testByteRange(b ^ 0x20, low, high);
        return result;
    }
    const bool inRange = ch.codePoint >= low && ch.codePoint <= high;
    // Folding the bounds can move them past characters the range holds as
    // written ('[À-ÿ]' folds to 'à'..'ÿ', which leaves out '×'), so a
    // character inside the written range always passes.
    if (ch.ignoreCase && !inRange)
        return testByteRange(foldCodePoint(ch.codePoint), foldCodePoint(low), foldCodePoint(high));
    return passIf(inRange);
}

int32_t testClusterItem(ClassCharacter& ch) {
    const int32_t result = testClusterStart(ch.codePoint);
    if (result >= 0) ch.byteCount += marksLength(ch.position + ch.byteCount, ch.remaining - ch.byteCount);
    return result;
}

// The result of one item, with its item mask already applied; `counts` is
// false for kinds that do not belong in a class.
int32_t testItem(ClassCharacter& ch, const RegexNode& item, bool* counts) {
    *counts = true;
    switch (item.kind) {
        case NodeChar:
            return testCharItem(ch, item.value) ^ item.extra;
        case NodeShorthand:
            return selectShorthandTest(item.value, ch.options)(ch.position[0]) ^ item.extra;
        case NodeRange:
            return testRangeItem(ch, item.value, item.extent) ^ item.extra;
        case NodeCodePoint:
            return passIf(sameCodePoint(ch.codePoint, item.value, ch.ignoreCase)) ^ item.extra;
        case NodeCluster:
            return testClusterItem(ch) ^ item.extra;
        case NodeCategory:
        case NodeCodeRange:
        case NodeRangeList:
            return testCodePointItem(ch.codePoint, &item, ch.ignoreCase);
        default:
            *counts = false;
            return kTestFail;
    }
}

}  // namespace

ByteTest selectShorthandTest(int32_t shorthand, uint32_t options) {
    switch (shorthand) {
        case '.':
            return (options & kOptDotAll) != 0 ? testAnyByte : testDotByte;
        case 'd':
            return testDigitByte;
        case 'D':
            return testNonDigitByte;
        case 's':
            return testSpaceByte;
        case 'S':
            return testNonSpaceByte;
        case 'w':
            return testWordByte;
        case 'W':
            return testNonWordByte;
        default:
            return [](uint8_t) { return kTestFail; };
    }
}

const UnicodeRecord* lookupCharRecord(int32_t cp) {
    if (cp < 0 || cp > kLastRecordCodePoint) return nullptr;
    int32_t low = 0;
    int32_t high = kCharRecordCount - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int32_t found = kCharRecords[middle].codePoint;
        if (found == cp) return &kCharRecords[middle];
        if (found < cp) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return nullptr;
}

const UnicodeBlockRange* findBlockRange(int32_t cp) {
    for (const UnicodeBlockRange& range : kBlockRanges) {
        if (cp >= range.first && cp <= range.last) return &range;
    }
    return nullptr;
}

int32_t foldCodePoint(int32_t cp) {
    if (findBlockRange(cp) != nullptr) return cp;
    const UnicodeRecord* record = lookupCharRecord(cp);
    return record != nullptr && record->lower != 0 ? record->lower : cp;
}

// A negated test is always the exact inverse of the plain one.
int32_t testCodePointItem(int32_t cp, const RegexNode* node, bool ignoreCase) {
    bool plain = false;
    bool negated = false;
    switch (node->kind) {
        case NodeCodePoint:
            return passIf(sameCodePoint(cp, node->value, ignoreCase));
        case NodeCategory: {
            int32_t bits = 0;
            plain = categoryBitsOf(cp, &bits) && categoryMatches(bits, node->value);
            negated = node->extent != 0;
            break;
        }
        case NodeCodeRange:
            plain = cp >= node->value && cp <= node->extent;
            negated = node->extra != 0;
            break;
        case NodeRangeList:
            plain = inRangeList(cp, node);
            negated = node->extent != 0;
            break;
        default:
            return kTestFail;
    }
    return passIf(plain != negated);
}

int32_t testCombiningMark(int32_t cp) {
    const UnicodeRecord* record = lookupCharRecord(cp);
    return passIf(record != nullptr && isMarkBits(record->propertyBits));
}

int32_t testClusterStart(int32_t cp) {
    if (findBlockRange(cp) != nullptr) return kTestPass;
    const UnicodeRecord* record = lookupCharRecord(cp);
    return passIf(record != nullptr && !isMarkBits(record->propertyBits));
}

int32_t clusterLength(const uint8_t* p, int32_t remaining) {
    int32_t first = 0;
    const int32_t length = utf::decodeUtf8ReportingFault(p, remaining, &first);
    if (length < 1 || !canStartCluster(first)) return 0;
    return length + marksLength(p + length, remaining - length);
}

int32_t testClassItems(const uint8_t* position, int32_t remaining, const MatchContext* ctx, int32_t classIndex,
                       int32_t* byteCount) {
    const RegexNode* header = &ctx->nodes[classIndex];
    ClassCharacter ch{position, remaining, 0, 1, false, (ctx->options & kOptIgnoreCase) != 0, ctx->options};
    const int32_t decoded = utf::decodeUtf8ReportingFault(position, remaining, &ch.codePoint);
    if (decoded > 0) {
        ch.byteCount = decoded;
        ch.multiByte = decoded > 1;
    } else {
        ch.codePoint = position[0];
    }
    int32_t accumulator = kTestFail;
    for (int32_t i = 1; i <= header->extent && accumulator < 0; ++i) {
        bool counts = false;
        const int32_t result = testItem(ch, header[i], &counts);
        if (counts) accumulator &= result;
    }
    *byteCount = ch.byteCount;
    return accumulator ^ header->value;
}

}  // namespace olk
