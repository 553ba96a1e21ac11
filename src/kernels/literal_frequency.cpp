/*
 * Builds a 256-entry weight table at compile time and answers both lookups from it by indexing.
 * The weights only rank bytes against each other, so a change here alters which bytes a screen
 * picks, not what a search finds.
 */
#include "kernels/literal_frequency.h"

#include <array>

#include "kernels/literal_fold.h"

namespace olk::kernels {
namespace {

struct Weight {
    uint8_t byte;
    uint16_t perTenThousand;
};

// Lower-case letters by their share of English prose; capitals are a
// twelfth of their lower-case letter, plus a little for acronyms and code.
constexpr Weight kLetters[] = {{'e', 1000}, {'t', 720}, {'a', 650}, {'o', 610}, {'i', 570}, {'n', 560}, {'s', 510},
                               {'r', 480},  {'h', 470}, {'d', 330}, {'l', 330}, {'c', 230}, {'u', 220}, {'m', 200},
                               {'f', 180},  {'w', 170}, {'g', 160}, {'y', 150}, {'p', 150}, {'b', 120}, {'v', 80},
                               {'k', 60},   {'x', 15},  {'j', 10},  {'q', 8},   {'z', 6}};

constexpr Weight kOthers[] = {{' ', 1600}, {'\n', 200}, {'.', 100}, {',', 100}, {'0', 80}, {'1', 80}, {'2', 50},
                              {'3', 45},   {'4', 40},   {'5', 40},  {'6', 35},  {'7', 35}, {'8', 35}, {'9', 35},
                              {'-', 30},   {'"', 25},   {'\'', 25}, {'\t', 20}, {'/', 20}, {':', 20}, {'(', 15},
                              {')', 15},   {'_', 15},   {'=', 15},  {'\r', 10}, {';', 8},  {'<', 8},  {'>', 8},
                              {'*', 6},    {'!', 5},    {'?', 5},   {'[', 5},   {']', 5},  {'{', 5},  {'}', 5}};

// Printable punctuation not listed above, control bytes and the bytes of
// multi-byte UTF-8 sequences.
constexpr uint16_t kOtherPrintable = 4;
constexpr uint16_t kControl = 1;
constexpr uint16_t kHighBit = 2;

// Every byte first gets the weight of its class, and the two lists then overwrite the entries they
// name, so the class loop has to run first.
constexpr std::array<uint16_t, 256> buildTable() {
    std::array<uint16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b >= 0x80 ? kHighBit : (b >= 0x20 && b < 0x7F ? kOtherPrintable : kControl);
    for (const Weight& w : kLetters) {
        table[w.byte] = w.perTenThousand;
        // Integer division: 'E' gets 1000 / 12 + 5 = 88, while 'Z' gets 6 / 12 + 5 = 5, so the
        // addend keeps rare capitals above zero.
        table[w.byte - 0x20] = static_cast<uint16_t>(w.perTenThousand / 12 + 5);
    }
    // This also raises tab, newline and carriage return above the control weight they were given
    // in the class loop.
    for (const Weight& w : kOthers) table[w.byte] = w.perTenThousand;
    return table;
}

constexpr std::array<uint16_t, 256> kFrequency = buildTable();

}  // namespace

uint32_t byteFrequency(uint8_t byte) { return kFrequency[byte]; }

uint32_t caseBlindFrequency(uint8_t byte) {
    // Either case of a letter gives the same sum, for example 1000 + 88 = 1088 for both 'e' and
    // 'E'.
    return isAsciiLetter(byte) ? uint32_t{kFrequency[byte | 0x20]} + kFrequency[byte & ~0x20 & 0xFF] : kFrequency[byte];
}

}  // namespace olk::kernels
