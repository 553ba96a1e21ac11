#include "pattern/compiler/properties.h"

#include <cstring>

namespace olk {

namespace {

struct CategoryName {
    char name[3];
    int32_t mask;
};

// Two-character names come first so "L&" and "Lu" win over "L".
constexpr CategoryName kCategoryNames[] = {
    {"Ll", 0x81},   {"Lu", 0x82},   {"Lt", 0x84},   {"Lm", 0x88},   {"Lo", 0x90},   {"L&", 0x87},
    {"Mn", 0x101},  {"Mc", 0x102},  {"Me", 0x104},  {"Zs", 0x201},  {"Zl", 0x202},  {"Zp", 0x204},
    {"Sm", 0x401},  {"Sc", 0x402},  {"Sk", 0x404},  {"So", 0x408},  {"Nd", 0x801},  {"Nl", 0x802},
    {"No", 0x804},  {"Pd", 0x1001}, {"Ps", 0x1002}, {"Pe", 0x1004}, {"Pi", 0x1008}, {"Pf", 0x1010},
    {"Pc", 0x1020}, {"Po", 0x1040}, {"Cc", 0x2001}, {"Cf", 0x2002}, {"Cs", 0x2008}, {"Co", 0x2004},
    {"Cn", 0x2010}, {"L", 0x80},    {"M", 0x100},   {"Z", 0x200},   {"S", 0x400},   {"N", 0x800},
    {"P", 0x1000},  {"C", 0x2000},
};

inline bool isNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Mask of the category named at p, or -1.  The name must end there: "Co"
// followed by a letter is the start of a script name such as "Common".
// On success *length is the name's length.
int32_t findCategory(const char* p, int32_t* length) {
    for (const CategoryName& category : kCategoryNames) {
        const int32_t n = static_cast<int32_t>(std::strlen(category.name));
        if (ownCompareN(category.name, p, n) == 0 && !isNameByte(p[n])) {
            *length = n;
            return category.mask;
        }
    }
    return -1;
}

int32_t groupMask(char letter) {
    const char name[2] = {letter, 0};
    int32_t length = 0;
    return letter != 0 && isNameByte(letter) ? findCategory(name, &length) : -1;
}

// The block named exactly by the n bytes at p, else the first block whose
// name begins with them, or null.  The exact pass matters where a whole name
// begins an earlier one ("InCJKUnifiedIdeographs" and its Extension A).
const UnicodeBlock* findBlock(const char* p, int32_t n) {
    if (n < 1 || n >= kBlockNameSize) return nullptr;
    for (const UnicodeBlock& block : kUnicodeBlocks) {
        if (ownCompareN(block.name, p, n) == 0 && block.name[n] == 0) return &block;
    }
    for (const UnicodeBlock& block : kUnicodeBlocks) {
        if (ownCompareN(block.name, p, n) == 0) return &block;
    }
    return nullptr;
}

const char* findClosingBrace(const char* p) {
    while (*p != 0 && *p != '}') ++p;
    return p;
}

void appendNode(RegexNode* nodes, int32_t* nodeCount, uint32_t kind, int32_t value, int32_t extent,
                int32_t extra, const uint8_t* data) {
    nodes[*nodeCount] = RegexNode{kind, value, extent, extra, data};
    ++*nodeCount;
}

// A node decided before the closing brace is checked; written only once the
// brace is there, so a failed parse leaves nothing behind.
struct PendingNode {
    uint32_t kind;
    int32_t value;
    int32_t extent;
    int32_t extra;
};

// Reads the name inside braces at *p into *node, or returns false with *p
// at the error.  Leaves *p just after the name.
bool parseBracedName(const char** p, int32_t negation, PendingNode* node) {
    const char* name = *p;
    int32_t length = 0;
    if (ownCompareN(name, "Any", 3) == 0 && !isNameByte(name[3])) {
        *node = {NodeCodeRange, 0, kLastCodePoint, negation};
        *p = name + 3;
        return true;
    }
    const int32_t mask = findCategory(name, &length);
    if (mask >= 0) {
        *node = {NodeCategory, mask, negation, 0};
        *p = name + length;
        return true;
    }
    if (*name == 'I') {
        const char* end = findClosingBrace(name);
        if (const UnicodeBlock* block = findBlock(name, static_cast<int32_t>(end - name))) {
            *node = {NodeCodeRange, static_cast<int32_t>(block->first), static_cast<int32_t>(block->last), negation};
            *p = end;
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t ownCompareN(const char* a, const char* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const int32_t difference = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
        if (difference != 0) return difference;
    }
    return 0;
}

int32_t ownParseScriptName(const char** position, RegexNode* nodes, int32_t* nodeCount, int32_t negation) {
    const char* name = *position;
    for (const ScriptEntry& script : kScripts) {
        const int32_t n = static_cast<int32_t>(std::strlen(script.name));
        if (ownCompareN(script.name, name, n) != 0) continue;
        appendNode(nodes, nodeCount, NodeRangeList, 1, negation, script.rangeCount,
                   reinterpret_cast<const uint8_t*>(script.ranges));
        *position = name + n - 1;
        return 0;
    }
    return -1;
}

int32_t ownParseProperty(const char** position, RegexNode* nodes, int32_t* nodeCount, int32_t negation) {
    const char* p = *position + 1;
    const int32_t mask = groupMask(*p);
    if (mask >= 0) {
        appendNode(nodes, nodeCount, NodeCategory, mask, negation, 0, nullptr);
        *position = p + 1;
        return 0;
    }
    if (*p != '{') {
        *position = p;
        return -1;
    }
    ++p;
    if (*p == '^') {
        if (negation != 0) {
            *position = p;
            return -1;
        }
        negation = -1;
        ++p;
    }
    PendingNode node{};
    if (!parseBracedName(&p, negation, &node)) {
        if (ownParseScriptName(&p, nodes, nodeCount, negation) != 0) {
            *position = p;
            return -1;
        }
        *position = p + 1;
        return 0;
    }
    if (*p != '}') {
        *position = p;
        return -1;
    }
    appendNode(nodes, nodeCount, node.kind, node.value, node.extent, node.extra, nullptr);
    *position = p + 1;
    return 0;
}

}  // namespace olk
