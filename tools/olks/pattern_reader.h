// The reading of a pattern's text that the walk of pattern_scan.cpp is
// built on: the position, the options in force, what was learnt, the
// rewritten text, and the atoms and bracket classes with the bytes they
// may consume.  Byte sets are over-estimates: a construct that reads code
// points is taken to consume any byte from 0x80 up, case-blind code points
// any ASCII letter as well.
#pragma once

#include <cstdint>
#include <string>

#include "pattern_scan.h"

namespace olks {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isOctal(char c) { return c >= '0' && c <= '7'; }
inline bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
inline bool isLetter(unsigned b) { return ((b | 0x20) - 'a') < 26; }
inline bool isExtendedSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

ByteSet nonAsciiBytes();
ByteSet everyByte();
ByteSet everyByteBut(unsigned b);
// The bytes a shorthand ("d", "D", "s", ..., ".") may consume.
ByteSet shorthandBytes(char letter, unsigned options);

// Written for a line feed outside a class: a class no character passes,
// one character wide, so a look-behind keeps its length.
inline constexpr char kNoCharacter[] = "[^\\x{0}-\\x{7FFFFFFF}]";

class PatternReader {
protected:
    PatternReader(const std::string& pattern, unsigned options) : p_(pattern), options_(options) {}

    char at(size_t i) const { return i < p_.size() ? p_[i] : '\0'; }
    bool ignoreCase() const { return (options_ & kIgnoreCase) != 0; }

    // Rewriting: [begin, end) of the pattern becomes with (calls come in
    // the order of the text).  Under the line-feed rewrite, the construct
    // [begin, pos_) becomes with, or cannot be written without line feeds.
    void replaceText(size_t begin, size_t end, const std::string& with);
    void withoutLineFeed(size_t begin, const std::string& with);
    void cannotRewrite();

    ByteSet byteWithCase(unsigned b) const;
    ByteSet codePointBytes(uint32_t codePoint) const;
    // Each reads from pos_ and moves past what it read.
    int decodeCodePoint();
    unsigned controlValue();
    unsigned octalDigits(int most);
    ByteSet hexEscape(int* value);
    ByteSet property(bool negated, std::string* complement);
    ByteSet quotedBytes(size_t* count);
    ByteSet readClass();

    const std::string& p_;
    size_t pos_ = 0;
    unsigned options_;
    PatternFacts facts_;
    bool rewrite_ = false;
    bool lineLocal_ = false;
    bool rewritable_ = true;
    std::string out_;
    size_t copied_ = 0;

private:
    void addCodePointRange(ByteSet& items, unsigned low, unsigned high, bool& letters);
    ByteSet classItem(int& character, bool& letters, std::string& edit, bool plainClass);
    ByteSet classEscape(int& character, bool& letters, std::string& edit);
    bool posixItem(ByteSet& out, std::string& edit);
};

}  // namespace olks
