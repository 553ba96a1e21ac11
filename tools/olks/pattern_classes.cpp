// Bracket classes: ranges, escapes, POSIX items, and their rewriting
// without line feeds.
#include <vector>

#include "pattern_reader.h"

namespace olks {
namespace {

// Written for a line feed inside a class: an item no character is (the
// largest code point a pattern can name; a bad sequence is tested as its
// first byte).
const char kNoItem[] = "\\x{7FFFFFFF}";

struct Edit {
    size_t begin, end;
    std::string text;
};

std::string hexItem(unsigned value) {
    static const char kHex[] = "0123456789abcdef";
    std::string digits;
    do digits.insert(digits.begin(), kHex[value & 15]), value >>= 4;
    while (value != 0);
    return "\\x{" + digits + "}";
}

// A range of code points as class items without the line feed.
std::string rangeWithoutLineFeed(unsigned low, unsigned high) {
    const auto piece = [](unsigned a, unsigned b) {
        return a > b ? std::string() : a == b ? hexItem(a) : hexItem(a) + "-" + hexItem(b);
    };
    const std::string text = piece(low, '\n' - 1) + piece(low > '\n' ? low : '\n' + 1, high);
    return text.empty() ? kNoItem : text;
}

struct PosixClass {
    const char* name;
    const char* ranges;  // pairs of bytes, low and high; 0x01 stands for 0, which the text cannot hold
};

constexpr PosixClass kPosixClasses[] = {
    {"alnum", "azAZ09"},       {"alpha", "azAZ"},    {"ascii", "\x01\x7f"},
    {"blank", "  \t\t"},       {"cntrl", "\x01\x1f"}, {"digit", "09"},
    {"graph", "\x21\xff"},     {"lower", "az"},       {"print", "\x20\xff"},
    {"punct", "\x20\x2f\x3a\x40\x5b\x60\x7b\xff"},    {"space", "\t\r  "},
    {"upper", "AZ"},           {"xdigit", "afAF09"},
};

}  // namespace

// The bracket class at pos_ and the bytes it may consume.  Under the
// line-feed rewrite a negated class gets the line feed as an item (after a
// leading "]" or "-", which are items there), and in a plain one every item
// or range that holds it is written without it.
ByteSet PatternReader::readClass() {
    ++pos_;
    const bool negated = at(pos_) == '^';
    if (negated) ++pos_;
    const size_t itemsStart = at(pos_) == ']' || at(pos_) == '-' ? pos_ + 1 : pos_;
    ByteSet items;
    std::vector<Edit> edits;
    Edit lastEdit{0, 0, ""};  // of the last character item, kept back while it may start a range
    bool first = true;
    bool letters = false;
    int pendingLow = -1;  // the code point before a "-", while a range is open
    size_t rangeStart = 0;
    int lastChar = -1;  // the code point of the last character item
    size_t lastStart = 0;
    const auto keep = [&edits](const Edit& e) {
        if (!e.text.empty()) edits.push_back(e);
    };
    while (facts_.understood) {
        const char c = at(pos_);
        if (c == '\0') return facts_.understood = false, ByteSet{};
        if (c == ']' && !first) {
            ++pos_;
            break;
        }
        if (c == '-' && !first && lastChar >= 0 && at(pos_ + 1) != ']' && pendingLow < 0) {
            ++pos_;
            pendingLow = lastChar;
            rangeStart = lastStart;
            continue;
        }
        first = false;
        int character = -1;
        const size_t itemStart = pos_;
        std::string itemEdit;
        const ByteSet item = classItem(character, letters, itemEdit, !negated);
        if (pendingLow >= 0 && character >= 0) {
            const auto low = static_cast<unsigned>(pendingLow), high = static_cast<unsigned>(character);
            addCodePointRange(items, low, high, letters);
            if (low <= '\n' && '\n' <= high) keep(Edit{rangeStart, pos_, rangeWithoutLineFeed(low, high)});
            pendingLow = -1;
            lastChar = -1;
            lastEdit = Edit{0, 0, ""};
            continue;
        }
        keep(lastEdit);  // the last item, a range's low end no more
        if (pendingLow >= 0) items.add('-'), pendingLow = -1;  // an undone range: low end and "-"
        items.addAll(item);
        lastEdit = Edit{itemStart, pos_, itemEdit};
        lastChar = character;
        lastStart = itemStart;
        if (character < 0) keep(lastEdit), lastEdit = Edit{0, 0, ""};
    }
    if (!facts_.understood) return ByteSet{};
    keep(lastEdit);
    if (ignoreCase() && letters) items.addAll(nonAsciiBytes());
    if (negated) {
        if (!items.has('\n') && lineLocal_) replaceText(itemsStart, itemsStart, "\\n");
        items.invert();
        items.addAll(nonAsciiBytes());
    } else if (lineLocal_ && items.has('\n')) {
        for (const Edit& e : edits) replaceText(e.begin, e.end, e.text);
    }
    return items;
}

void PatternReader::addCodePointRange(ByteSet& items, unsigned low, unsigned high, bool& letters) {
    if (low > high) return void(facts_.understood = false);
    if (high >= 0x80) items.addAll(nonAsciiBytes());
    for (unsigned b = low; b <= high && b < 0x80; ++b) {
        items.addAll(byteWithCase(b));
        letters |= isLetter(b);
    }
}

// One class item; character receives its code point when it can end a
// range, else -1.  An item that holds the line feed gets in edit the
// text that leaves it out (a plain class only needs it), or makes the
// class one the rewrite cannot write.
ByteSet PatternReader::classItem(int& character, bool& letters, std::string& edit, bool plainClass) {
    const char c = at(pos_);
    ByteSet item;
    if (c == '\\') {
        item = classEscape(character, letters, edit);
    } else if (c == '[' && (at(pos_ + 1) == ':' || at(pos_ + 1) == '.' || at(pos_ + 1) == '=') &&
               posixItem(item, edit)) {
    } else if (static_cast<uint8_t>(c) < 0x80) {
        ++pos_;
        character = static_cast<uint8_t>(c);
        letters |= isLetter(static_cast<unsigned>(character));
        item = byteWithCase(static_cast<unsigned>(character));
    } else {
        // A UTF-8 sequence is one code point item; a bad one its first byte.
        character = decodeCodePoint();
        item = nonAsciiBytes();
    }
    if (!item.has('\n')) edit.clear();
    if (item.has('\n') && character == '\n') edit = kNoItem;
    if (item.has('\n') && edit.empty() && plainClass) cannotRewrite();
    return item;
}

ByteSet PatternReader::classEscape(int& character, bool& letters, std::string& edit) {
    const char e = at(pos_ + 1);
    if (e == '\0') return facts_.understood = false, ByteSet{};
    pos_ += 2;
    unsigned value = 0;
    switch (e) {
        case 's': return edit = "\\t\\f\\r ", shorthandBytes(e, options_);
        case 'd': case 'D': case 'S': case 'w': case 'W': return shorthandBytes(e, options_);
        case 'p': case 'P': return property(e == 'P', nullptr);
        case 'Q': return quotedBytes(nullptr);
        case 'E': return ByteSet{};
        case 'b': value = 0x08; break;
        case 't': value = '\t'; break;
        case 'n': value = '\n'; break;
        case 'r': value = '\r'; break;
        case 'f': value = '\f'; break;
        case 'v': value = '\v'; break;
        case 'a': value = '\a'; break;
        case 'e': value = 0x1B; break;
        case 'c': value = controlValue(); break;
        case 'x': {
            const ByteSet bytes = hexEscape(&character);
            if (character < 0x80) letters |= isLetter(static_cast<unsigned>(character));
            return character < 0x80 ? bytes : nonAsciiBytes();
        }
        case '8': case '9': --pos_; break;  // a zero item; the digit is read as an item next
        default:
            if (isOctal(e)) {
                --pos_;
                value = octalDigits(3);
                break;
            }
            value = static_cast<uint8_t>(e);
    }
    character = static_cast<int>(value);
    letters |= value < 0x80 && isLetter(value);
    return value < 0x80 ? byteWithCase(value) : nonAsciiBytes();
}

// "[:name:]", "[.name.]" or "[=name=]"; false when the text does not
// reach the closing delimiter and "]" (it is then two literal items).
bool PatternReader::posixItem(ByteSet& out, std::string& edit) {
    const char d = at(pos_ + 1);
    size_t k = pos_ + 2;
    const bool negated = at(k) == '^';
    if (negated) ++k;
    const size_t nameStart = k;
    while (at(k) != '\0' && at(k) != d) ++k;
    if (at(k) != d || at(k + 1) != ']') return false;
    const std::string name = p_.substr(nameStart, k - nameStart);
    pos_ = k + 2;
    if (name == "word") {
        out = shorthandBytes(negated ? 'W' : 'w', options_);
        return true;
    }
    for (const PosixClass& posix : kPosixClasses) {
        if (name != posix.name) continue;
        std::string without;  // the same ranges as items, without the line feed
        for (const char* r = posix.ranges; *r != '\0'; r += 2) {
            const unsigned low = static_cast<uint8_t>(r[0]) == 1 ? 0 : static_cast<uint8_t>(r[0]);
            const unsigned high = static_cast<uint8_t>(r[1]);
            out.addRange(low, high);
            without += low <= '\n' && '\n' <= high ? rangeWithoutLineFeed(low, high)
                                                   : hexItem(low) + "-" + hexItem(high);
        }
        if (ignoreCase()) {
            for (unsigned b = 'A'; b <= 'z'; ++b)
                if (isLetter(b) && out.has(b)) out.add(b ^ 0x20);
        }
        if (negated) {
            out.invert(), out.addAll(nonAsciiBytes());
        } else {
            edit = without;
        }
        return true;
    }
    facts_.understood = false;  // an unknown name is a compile error
    return true;
}

}  // namespace olks
