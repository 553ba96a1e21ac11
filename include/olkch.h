/**
 * @file olkch.h
 * olkCH: string primitives and a backtracking regular-expression engine for
 * x86-64 with AVX2.
 *
 * Every function returns an OlkResult: 0 on success, a negative code for an
 * error (nothing was written unless the function says otherwise), a positive
 * code for a warning (the output is complete but limited as the code says).
 * Arguments are checked in one order: null pointers first, then negative
 * lengths, then each function's own ranges.  A search that finds nothing
 * succeeds and stores the index -1.  Lengths, counts and indexes are signed
 * 32-bit, except the unsigned ones of the UTF conversions; no function writes
 * a terminator.
 *
 * The library allocates nothing and keeps no state between calls.  Objects
 * that outlive a call (compiled patterns, compiled replacement formats) live
 * in caller memory whose size the library reports.  All functions are
 * reentrant; a compiled pattern is scratch memory for the search that runs
 * it, so one pattern object serves one call at a time (compile one per
 * thread); a compiled format is only read and may be shared.
 *
 * UTF-8 reading, by the UTF conversions and by every pattern construct that
 * reads code points: a well-formed sequence is the shortest form of a value
 * up to U+10FFFF in 1 to 4 bytes (encoded surrogates ED A0 80..ED BF BF
 * included).  Anything else is malformed: a continuation byte 80..BF out of
 * place, an overlong form (C0, C1, E0 80..9F, F0 80..8F), a value above
 * U+10FFFF (F4 90..BF), a lead F5..FF (the 5- and 6-byte forms among
 * them), and a sequence cut short by a byte that does not continue it or by
 * the end of the text.  Each byte of a malformed sequence is then a
 * character of its own whose code point is the byte's value
 * (U+0080..U+00FF), and reading goes on at the next byte.
 */
#ifndef OLKCH_H
#define OLKCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The version of this header; olkchGetLibVersion() reports the same
 * numbers for the library built from it (the build refuses others). */
#define OLKCH_VERSION_MAJOR 1
#define OLKCH_VERSION_MINOR 0
#define OLKCH_VERSION_MICRO 0

/** The status of every call: 0 success, below 0 an error, above 0 a warning. */
typedef int32_t OlkResult;

/** The status codes. */
enum {
    olkResultOk = 0,                  /* success; also a search that found nothing */
    olkResultSize = -6,               /* a count, capacity or length below 1 */
    olkResultBadArg = -7,             /* an argument outside its set of values */
    olkResultNullPtr = -8,            /* a required pointer is null */
    olkResultNegativeLength = -15,    /* a negative length, or a range outside its string */
    olkResultRegExpEscape = -183,     /* malformed escape in a pattern */
    olkResultRegExpClass = -184,      /* malformed bracket class in a pattern */
    olkResultBadGroupRef = -185,      /* group reference names no group */
    olkResultRegExpGroup = -186,      /* parenthesis or group syntax error, or too many groups */
    olkResultRegExpQuantifier = -187, /* quantifier with nothing to repeat, or bad bounds */
    olkResultMatchLimit = -188,       /* the matcher reached the pattern's match limit */
    olkResultNotPattern = -189,       /* the object holds no compiled pattern */
    olkResultRegExpOption = -190,     /* unknown option letter */
    olkResultSpansTruncated = 12,     /* the span array could not take every group */
    olkResultSlotsExhausted = 26,     /* every output slot filled and source text remains */
    olkResultFieldTruncated = 27      /* a field was cut to its slot's capacity */
};

/** A short English text for a status code, for messages; "unknown status"
 * for a value that is not one of the codes above.  Header-only, so it costs
 * no export. */
static inline const char* olkResultText(OlkResult result) {
    switch (result) {
        case olkResultOk: return "success";
        case olkResultSize: return "a count, capacity or length is below 1";
        case olkResultBadArg: return "an argument is outside its set of values";
        case olkResultNullPtr: return "a required pointer is null";
        case olkResultNegativeLength: return "a length is negative or a range reaches outside its string";
        case olkResultRegExpEscape: return "malformed escape in the pattern";
        case olkResultRegExpClass: return "malformed bracket class in the pattern";
        case olkResultBadGroupRef: return "reference to a group that does not exist";
        case olkResultRegExpGroup: return "parenthesis or group error in the pattern";
        case olkResultRegExpQuantifier: return "quantifier with nothing to repeat, or bad repeat bounds";
        case olkResultMatchLimit: return "the match limit was reached";
        case olkResultNotPattern: return "the object holds no compiled pattern";
        case olkResultRegExpOption: return "unknown option letter";
        case olkResultSpansTruncated: return "the span array could not take every group";
        case olkResultSlotsExhausted: return "every output slot was filled and text remains";
        case olkResultFieldTruncated: return "a field was cut to its slot's capacity";
        default: return "unknown status";
    }
}

/** The constant version record returned by olkchGetLibVersion. */
typedef struct OlkVersionInfo {
    int32_t major;
    int32_t minor;
    int32_t micro;
    int32_t revision;
    char targetCode[4];     /**< a letter, a digit and two zero bytes */
    const char* name;       /**< "olkCH AVX2 (xx)" */
    const char* version;    /**< "M.m.u (r0x...)" */
    const char* buildDate;  /**< "Mon D YYYY" */
} OlkVersionInfo;

/** One reported match or group: a pointer into the caller's text and a
 * length.  A group that took no part in the match has ptr null and len -1. */
typedef struct OlkMatchSpan {
    const uint8_t* ptr;
    int32_t len;
} OlkMatchSpan;

/** A compiled pattern: caller memory of OLK_PATTERN_STATE_SIZE(L) bytes for a
 * pattern of L bytes, filled by olksRegExpInit.  It holds no pointer into the
 * pattern text. */
typedef struct OlkPatternState OlkPatternState;
#define OLK_PATTERN_STATE_SIZE(patternLength) (24 * (patternLength) + 48056)

/** A compiled replacement format: OLK_REPLACE_FORMAT_SIZE(L) bytes for a
 * format text of L bytes, filled by olksRegExpReplaceInit.  It points into
 * the format text, which must outlive it. */
typedef struct OlkReplaceFormat OlkReplaceFormat;
#define OLK_REPLACE_FORMAT_SIZE(formatLength) (16 * (formatLength) + 16)

/** Pattern option bits, as set by the option letters "s", "m", "i", "x", "g". */
enum {
    olkOptionDotAll = 1,
    olkOptionMultiLine = 2,
    olkOptionIgnoreCase = 4,
    olkOptionExtended = 8,
    olkOptionGlobal = 16
};

/** The version record; the same non-null pointer on every call.
 *
 * The library runs on any x86-64 processor.  It is built for AVX2 and checks
 * the processor once, at the first call that needs to know (AVX2, BMI1,
 * BMI2, LZCNT and the operating system's support for the 256-bit registers);
 * without them the same results, statuses and bytes come from portable code,
 * only more slowly.  The version record is the same either way. */
const OlkVersionInfo* olkchGetLibVersion(void);

/** @name Byte and substring search
 * Index of the first (Rev: last) occurrence, or -1.  An empty pattern is
 * never found.  The _Z forms read zero-terminated strings; olksFindC_Z_8u
 * with value 0 stores the index of the terminator. */
/** @{ */
OlkResult olksFindC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index);
OlkResult olksFindRevC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index);
OlkResult olksFind_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index);
OlkResult olksFindRev_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index);
/** Zero-terminated forms.  A text whose terminator lies at index INT32_MAX or
 * before is searched whole.  A longer one (no zero among its first 2^31
 * bytes) is searched within its first INT32_MAX bytes: a byte or an
 * occurrence lying wholly among them is reported as usual; otherwise the
 * answer would need an index or a length a signed 32-bit value cannot hold,
 * and the status is olkResultNegativeLength with nothing stored (so also for
 * value 0).  A pattern of 2^31 bytes or more is not found (-1) in a text that
 * ends within INT32_MAX bytes. */
OlkResult olksFind_Z_8u(const uint8_t* src, const uint8_t* find, int32_t* index);
OlkResult olksFindC_Z_8u(const uint8_t* src, uint8_t value, int32_t* index);
/** @} */

/** @name Set search
 * First (Rev: last) byte of src that occurs in set, or -1. */
/** @{ */
OlkResult olksFindCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index);
OlkResult olksFindRevCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index);
/** @} */

/** @name Comparison of two strings of one length
 * Compare stores a - b of the first differing bytes (0 when equal);
 * IgnoreCaseLatin folds 'A'..'Z' first; Equal stores 1 or 0. */
/** @{ */
OlkResult olksCompare_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result);
OlkResult olksCompareIgnoreCaseLatin_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result);
OlkResult olksEqual_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result);
/** @} */

/** @name Editing
 * Destinations must hold the result (srcLen + insertLen, srcLen - len,
 * len1 + len2 bytes); no terminator is written.  An index/length pair
 * outside the string is olkResultNegativeLength. */
/** @{ */
OlkResult olksInsert_8u(const uint8_t* src, int32_t srcLen, const uint8_t* insert, int32_t insertLen,
                        uint8_t* dst, int32_t startIndex);
OlkResult olksInsert_8u_I(const uint8_t* insert, int32_t insertLen, uint8_t* srcDst, int32_t* srcDstLen,
                          int32_t startIndex);
OlkResult olksRemove_8u(const uint8_t* src, int32_t srcLen, uint8_t* dst, int32_t startIndex, int32_t len);
OlkResult olksRemove_8u_I(uint8_t* srcDst, int32_t* srcDstLen, int32_t startIndex, int32_t len);
OlkResult olksConcat_8u(const uint8_t* src1, int32_t len1, const uint8_t* src2, int32_t len2, uint8_t* dst);
/** @} */

/** @name String lists
 * Parallel arrays of pointers and lengths.  The list functions check each
 * element when they reach it; elements before a bad one are already
 * written.  A count below 1 is olkResultSize. */
/** @{ */
OlkResult olksConcat_8u_D2L(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t* dst);
OlkResult olksConcatC_8u_D2L(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t delim,
                             uint8_t* dst);
/** dstLens holds capacities on entry and field lengths on return; *numDsts
 * the slot count on entry and the field count on return.  A field longer
 * than its slot is cut (olkResultFieldTruncated); text left when every slot
 * is used gives olkResultSlotsExhausted. */
OlkResult olksSplitC_8u_D2L(const uint8_t* src, int32_t srcLen, uint8_t delim, uint8_t* const* dsts,
                            int32_t* dstLens, int32_t* numDsts);
/** @} */

/** @name Trimming
 * The kept bytes go to the start of dst, their count to *dstLen.  The set
 * functions accept dst == src. */
/** @{ */
OlkResult olksTrimC_8u(const uint8_t* src, int32_t srcLen, uint8_t odd, uint8_t* dst, int32_t* dstLen);
OlkResult olksTrimC_8u_I(uint8_t* srcDst, int32_t* srcDstLen, uint8_t odd);
OlkResult olksTrimCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                          uint8_t* dst, int32_t* dstLen);
OlkResult olksTrimStartCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                               uint8_t* dst, int32_t* dstLen);
OlkResult olksTrimEndCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                             uint8_t* dst, int32_t* dstLen);
/** @} */

/** @name Latin case mapping (ASCII letters only) and byte replacement
 * dst may equal src. */
/** @{ */
OlkResult olksLowercaseLatin_8u(const uint8_t* src, uint8_t* dst, int32_t len);
OlkResult olksLowercaseLatin_8u_I(uint8_t* srcDst, int32_t len);
OlkResult olksUppercaseLatin_8u(const uint8_t* src, uint8_t* dst, int32_t len);
OlkResult olksUppercaseLatin_8u_I(uint8_t* srcDst, int32_t len);
OlkResult olksReplaceC_8u(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldVal, uint8_t newVal);
/** @} */

/** @name Hashes
 * h = (h << 1) ^ c from 0; h = h * 31 + c from 0; h = (h * 33) ^ c from
 * 5381, the last stopping before the first zero unit. */
/** @{ */
OlkResult olksHash_8u32u(const uint8_t* src, int32_t len, uint32_t* hash);
OlkResult olksHash_16u32u(const uint16_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashSJ2_8u32u(const uint8_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashSJ2_16u32u(const uint16_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashMSCS_8u32u(const uint8_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashMSCS_16u32u(const uint16_t* src, int32_t len, uint32_t* hash);
/** @} */

/** @name UTF conversion
 * *srcLen in: elements available, out: consumed; *dstLen in: capacity, out:
 * written.  bigEndian 0 means little-endian UTF-16.  Never fails on
 * malformed input: UTF-8 is read by the rule above, and every byte that is
 * not part of a character converts by itself to U+0080..U+00FF; a UTF-16
 * unit that is not half of a pair converts to its own 3-byte form.  Stops
 * cleanly when the destination is full, before a sequence or surrogate pair
 * that does not fit, so a conversion continues correctly from the consumed
 * position; a sequence cut by the end of the source is converted byte by
 * byte, not kept for the next call.  Destination elements past the written
 * count (within the capacity) may be used as scratch space. */
/** @{ */
OlkResult olksConvertUTF_8u16u(const uint8_t* src, uint32_t* srcLen, uint16_t* dst, uint32_t* dstLen,
                               int32_t bigEndian);
OlkResult olksConvertUTF_16u8u(const uint16_t* src, uint32_t* srcLen, uint8_t* dst, uint32_t* dstLen,
                               int32_t bigEndian);
/** @} */

/** @name Regular expressions
 * Size the object, allocate it, compile into it; search it from one thread
 * at a time.  A failed compile leaves an object that every search refuses
 * with olkResultNotPattern, as it refuses one whose header was corrupted.
 * olksRegExpInit uses under 4 KiB of stack, and about 100 bytes more per
 * level of group nesting inside a look-behind. */
/** @{ */
/** Stores OLK_PATTERN_STATE_SIZE of the pattern's length in *size. */
OlkResult olksRegExpGetSize(const char* pattern, int32_t* size);
/** Compiles pattern with the option letters of options (null or "" for
 * none; `g` global, `i` ignore case, `m` multi-line, `s` dot matches
 * newline, `x` extended).  A compile error returns its status and stores the
 * byte offset of the problem in the pattern in *errOffset; an unknown option
 * letter is olkResultRegExpOption with *errOffset 0, wherever the letter
 * stands.  *errOffset is not written on success.  After an error the object
 * must not be searched.
 *
 * Under `i`, ASCII letters fold everywhere, while bytes 0x80..0xFF written
 * as literal text match only themselves (`(?i)шерлок` does not match
 * "Шерлок"); classes with non-ASCII members and `\x{...}` fold whole code
 * points (`[ш]`, `\x{448}`).  An escaped letter without a meaning of its own
 * (`\h`, `\R`, `\K`, `\N`, ...) is that letter: `\N{U+41}` is "N" followed
 * by the pattern text `{U+41}`, in which `+` repeats "U". */
OlkResult olksRegExpInit(const char* pattern, const char* options, OlkPatternState* state, int32_t* errOffset);
/** The match limit (default 10000; 0 and more) bounds both the depth of
 * one matching path (a quarter of the limit in nested steps) and the total
 * work of a search: past 4096 steps at each start position, a search may
 * take 1000 x limit + 16 x (bytes from where it, or its previous match,
 * began to the end of the text) steps.  Reaching either returns
 * olkResultMatchLimit, after which *numSpans and the spans are undefined.
 * Stack: a search uses up to 8 KiB below its caller before it learns where
 * the thread's stack ends, and then recurses no closer than 8 KiB to that
 * end; on a stack the thread library does not describe (ucontext, fibers,
 * coroutines on heap stacks) it uses at most 32 KiB below its caller.  It
 * returns olkResultMatchLimit rather than go deeper. */
OlkResult olksRegExpSetMatchLimit(int32_t limit, OlkPatternState* state);
/** 0: start positions step by bytes; 1 (default): by UTF-8 sequences. */
OlkResult olksRegExpSetFormat(int32_t format, OlkPatternState* state);
/** Searches src; an empty source is searched too.  *numSpans in: capacity
 * of spans (at least 1); out: spans written.
 *
 * Without `g`: the first match, spans[0] the whole match and spans[i] group
 * i; a capacity below the group count plus one gives the first spans and
 * olkResultSpansTruncated.  No match: 0 spans and olkResultOk.
 *
 * With `g`: every match in order.  A pattern with groups reports only the
 * groups of each match (one span per group, never the whole match); a
 * pattern without groups reports each whole match.  When the array is full
 * the search stops with olkResultOk and as many spans as fit, even part of
 * one match's groups; olkResultSpansTruncated only when not even the first
 * match's groups fit.  After an empty match the search first tries for a
 * non-empty match at the same place (reported too), then goes on after it,
 * or one character further.
 *
 * olkResultMatchLimit: the match limit was reached; the spans are then
 * undefined. */
OlkResult olksRegExpFind_8u(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                            int32_t* numSpans);
/** @} */

/** @name Replacement
 * A format is literal text with `$&` (the whole match) and `$N` (group N,
 * 1 or more, all the digits that follow; a group that did not take part or
 * does not exist gives nothing).  There is no literal `$`: a `$` before
 * anything but `&` or a digit (`$$`, `${1}`), a `$` at the end, `$0` and a
 * number too large for 31 bits are olkResultBadGroupRef, reported without a
 * position.  A backslash only ends the literal text before it: it is dropped
 * and the byte after it keeps its meaning, so `$1\0` is group 1 and then
 * "0", `\$1` is still group 1, `\$x` is an error like `$x`, and `\\` gives
 * nothing. */
/** @{ */
/** Stores OLK_REPLACE_FORMAT_SIZE of the format's length in *size (16 for
 * null). */
OlkResult olksRegExpReplaceGetSize(const char* format, int32_t* size);
/** Compiles format (null: no items) into fmt. */
OlkResult olksRegExpReplaceInit(const char* format, OlkReplaceFormat* fmt);
/** Writes src with its first match (with `g`: every match) replaced by the
 * expansion of fmt into dst.  *srcLen in: source length, at least 1 (an
 * empty source is olkResultSize, unlike the search); out: bytes consumed.
 * *dstLen in: capacity, at least 1; out: bytes written.  spans and
 * *numSpans are the search's (with `g` every match takes one span per group
 * plus one, the whole match first, and only as many matches are replaced as
 * the array holds: later ones are copied unchanged).
 *
 * A destination that is too small is not an error: the status is the
 * search's, and *srcLen says how much of the source the *dstLen bytes
 * stand for, so the caller continues from there with more room.  Each piece
 * (text before a match, one item of the expansion, the rest of the source)
 * is written whole and only while the total stays below the capacity, so a
 * result of N bytes needs a capacity of N + 1; without a match the source
 * is copied up to the capacity.  A search error (olkResultMatchLimit,
 * olkResultNotPattern) comes back after the source was copied the same way. */
OlkResult olksRegExpReplace_8u(const uint8_t* src, int32_t* srcLen, uint8_t* dst, int32_t* dstLen,
                               OlkMatchSpan* spans, int32_t* numSpans, OlkPatternState* state,
                               const OlkReplaceFormat* fmt);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* OLKCH_H */
