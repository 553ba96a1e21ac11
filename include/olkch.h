/*
 * olkCH: string primitives and a backtracking regular-expression engine for
 * x86-64 with AVX2.
 *
 * Every function returns an OlkResult: 0 on success, a negative code for an
 * error (nothing was written unless the function says otherwise), a positive
 * code for a warning (the output is complete but limited as the code says).
 * Arguments are checked in one order: null pointers first, then negative
 * lengths, then each function's own ranges.  A search that finds nothing
 * succeeds and stores the index -1.
 *
 * The library allocates nothing and keeps no state between calls.  Objects
 * that outlive a call (compiled patterns, compiled replacement formats) live
 * in caller memory whose size the library reports.  All functions are
 * reentrant; a compiled pattern is scratch memory for the search that runs
 * it, so one pattern object serves one call at a time.
 */
#ifndef OLKCH_H
#define OLKCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t OlkResult;

enum {
    olkResultOk = 0,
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

/* A short English text for a status code, for messages; "unknown status" for
 * a value that is not one of the codes above.  Header-only, so it costs no
 * export. */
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

/* The constant version record returned by olkchGetLibVersion. */
typedef struct OlkVersionInfo {
    int32_t major;
    int32_t minor;
    int32_t micro;
    int32_t revision;
    char targetCode[4];     /* a letter, a digit and two zero bytes */
    const char* name;       /* "olkCH AVX2 (xx)" */
    const char* version;    /* "M.m.u (r0x...)" */
    const char* buildDate;  /* "Mon D YYYY" */
} OlkVersionInfo;

/* One reported match or group: a pointer into the caller's text and a length.
 * A group that took no part in the match has ptr null and len -1. */
typedef struct OlkMatchSpan {
    const uint8_t* ptr;
    int32_t len;
} OlkMatchSpan;

/* A compiled pattern: caller memory of OLK_PATTERN_STATE_SIZE(L) bytes for a
 * pattern of L bytes, filled by olksRegExpInit. */
typedef struct OlkPatternState OlkPatternState;
#define OLK_PATTERN_STATE_SIZE(patternLength) (24 * (patternLength) + 48056)

/* A compiled replacement format: OLK_REPLACE_FORMAT_SIZE(L) bytes for a
 * format text of L bytes, filled by olksRegExpReplaceInit.  It points into
 * the format text, which must outlive it. */
typedef struct OlkReplaceFormat OlkReplaceFormat;
#define OLK_REPLACE_FORMAT_SIZE(formatLength) (16 * (formatLength) + 16)

/* Pattern option bits, as set by the option letters "s", "m", "i", "x", "g". */
enum {
    olkOptionDotAll = 1,
    olkOptionMultiLine = 2,
    olkOptionIgnoreCase = 4,
    olkOptionExtended = 8,
    olkOptionGlobal = 16
};

/* Library query.
 * The library runs on any x86-64 processor.  It is built for AVX2 and checks
 * the processor once, at the first call that needs to know (AVX2, BMI1,
 * BMI2, LZCNT and the operating system's support for the 256-bit registers);
 * without them the same results, statuses and bytes come from portable code,
 * only more slowly.  The version record is the same either way. */
const OlkVersionInfo* olkchGetLibVersion(void);

/* Byte and substring search: index of the first (Rev: last) occurrence, or -1.
 * An empty pattern is never found. */
OlkResult olksFindC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index);
OlkResult olksFindRevC_8u(const uint8_t* src, int32_t len, uint8_t value, int32_t* index);
OlkResult olksFind_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index);
OlkResult olksFindRev_8u(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen, int32_t* index);
/* Zero-terminated forms.  With value 0 the index of the terminator is stored.
 * A text whose terminator lies at index INT32_MAX or before is searched whole.
 * A longer one (no zero among its first 2^31 bytes) is searched within its
 * first INT32_MAX bytes: a byte or an occurrence lying wholly among them is
 * reported as usual; otherwise the answer would need an index or a length a
 * signed 32-bit value cannot hold, and the status is olkResultNegativeLength
 * with nothing stored (so also for value 0).  A pattern of 2^31 bytes or more
 * is not found (-1) in a text that ends within INT32_MAX bytes. */
OlkResult olksFind_Z_8u(const uint8_t* src, const uint8_t* find, int32_t* index);
OlkResult olksFindC_Z_8u(const uint8_t* src, uint8_t value, int32_t* index);

/* Set search: first (Rev: last) byte of src that occurs in set, or -1. */
OlkResult olksFindCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index);
OlkResult olksFindRevCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index);

/* Comparison of two strings of one length.  Compare stores a - b of the first
 * differing bytes (0 when equal); IgnoreCaseLatin folds 'A'..'Z' first;
 * Equal stores 1 or 0. */
OlkResult olksCompare_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result);
OlkResult olksCompareIgnoreCaseLatin_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result);
OlkResult olksEqual_8u(const uint8_t* src1, const uint8_t* src2, int32_t len, int32_t* result);

/* Editing.  Destinations must hold the result (srcLen + insertLen,
 * srcLen - len, len1 + len2 bytes); no terminator is written. */
OlkResult olksInsert_8u(const uint8_t* src, int32_t srcLen, const uint8_t* insert, int32_t insertLen,
                        uint8_t* dst, int32_t startIndex);
OlkResult olksInsert_8u_I(const uint8_t* insert, int32_t insertLen, uint8_t* srcDst, int32_t* srcDstLen,
                          int32_t startIndex);
OlkResult olksRemove_8u(const uint8_t* src, int32_t srcLen, uint8_t* dst, int32_t startIndex, int32_t len);
OlkResult olksRemove_8u_I(uint8_t* srcDst, int32_t* srcDstLen, int32_t startIndex, int32_t len);
OlkResult olksConcat_8u(const uint8_t* src1, int32_t len1, const uint8_t* src2, int32_t len2, uint8_t* dst);

/* String lists: parallel arrays of pointers and lengths.  The list functions
 * check each element when they reach it; elements before a bad one are
 * already written. */
OlkResult olksConcat_8u_D2L(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t* dst);
OlkResult olksConcatC_8u_D2L(const uint8_t* const* srcs, const int32_t* lens, int32_t count, uint8_t delim,
                             uint8_t* dst);
/* dstLens holds capacities on entry and field lengths on return; *numDsts the
 * slot count on entry and the field count on return. */
OlkResult olksSplitC_8u_D2L(const uint8_t* src, int32_t srcLen, uint8_t delim, uint8_t* const* dsts,
                            int32_t* dstLens, int32_t* numDsts);

/* Trimming: the kept bytes go to the start of dst, their count to *dstLen.
 * The set functions accept dst == src. */
OlkResult olksTrimC_8u(const uint8_t* src, int32_t srcLen, uint8_t odd, uint8_t* dst, int32_t* dstLen);
OlkResult olksTrimC_8u_I(uint8_t* srcDst, int32_t* srcDstLen, uint8_t odd);
OlkResult olksTrimCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                          uint8_t* dst, int32_t* dstLen);
OlkResult olksTrimStartCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                               uint8_t* dst, int32_t* dstLen);
OlkResult olksTrimEndCAny_8u(const uint8_t* src, int32_t srcLen, const uint8_t* trim, int32_t trimLen,
                             uint8_t* dst, int32_t* dstLen);

/* Latin case mapping (ASCII letters only) and byte replacement; dst may equal src. */
OlkResult olksLowercaseLatin_8u(const uint8_t* src, uint8_t* dst, int32_t len);
OlkResult olksLowercaseLatin_8u_I(uint8_t* srcDst, int32_t len);
OlkResult olksUppercaseLatin_8u(const uint8_t* src, uint8_t* dst, int32_t len);
OlkResult olksUppercaseLatin_8u_I(uint8_t* srcDst, int32_t len);
OlkResult olksReplaceC_8u(const uint8_t* src, uint8_t* dst, int32_t len, uint8_t oldVal, uint8_t newVal);

/* Hashes: h = (h << 1) ^ c; h = h * 31 + c; h = (h * 33) ^ c from 5381,
 * the last stopping before the first zero unit. */
OlkResult olksHash_8u32u(const uint8_t* src, int32_t len, uint32_t* hash);
OlkResult olksHash_16u32u(const uint16_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashSJ2_8u32u(const uint8_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashSJ2_16u32u(const uint16_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashMSCS_8u32u(const uint8_t* src, int32_t len, uint32_t* hash);
OlkResult olksHashMSCS_16u32u(const uint16_t* src, int32_t len, uint32_t* hash);

/* UTF conversion.  *srcLen in: elements available, out: consumed; *dstLen in:
 * capacity, out: written.  bigEndian 0 means little-endian UTF-16.  Never
 * fails on malformed input; stops cleanly when the destination is full,
 * before a sequence or surrogate pair that does not fit.  A UTF-8 character
 * is a shortest-form sequence of 1 to 4 bytes with a value up to U+10FFFF,
 * encoded surrogates (ED A0 80..ED BF BF) included; every other byte (a
 * stray continuation, C0, C1, F5..FF, overlong forms, values above U+10FFFF,
 * the 5- and 6-byte forms, a sequence cut by the end of the source) converts
 * by itself to U+0080..U+00FF.  A UTF-16 unit that is not half of a pair
 * converts to its own 3-byte form.  Destination elements past the written
 * count (within the capacity) may be used as scratch space. */
OlkResult olksConvertUTF_8u16u(const uint8_t* src, uint32_t* srcLen, uint16_t* dst, uint32_t* dstLen,
                               int32_t bigEndian);
OlkResult olksConvertUTF_16u8u(const uint16_t* src, uint32_t* srcLen, uint8_t* dst, uint32_t* dstLen,
                               int32_t bigEndian);

/* Regular expressions.  Size the object, allocate it, compile into it. */
OlkResult olksRegExpGetSize(const char* pattern, int32_t* size);
OlkResult olksRegExpInit(const char* pattern, const char* options, OlkPatternState* state, int32_t* errOffset);
OlkResult olksRegExpSetMatchLimit(int32_t limit, OlkPatternState* state);
/* 0: start positions step by bytes; 1 (default): by UTF-8 sequences. */
OlkResult olksRegExpSetFormat(int32_t format, OlkPatternState* state);
/* *numSpans in: capacity of spans; out: spans written. */
OlkResult olksRegExpFind_8u(const uint8_t* src, int32_t srcLen, OlkPatternState* state, OlkMatchSpan* spans,
                            int32_t* numSpans);

/* Replacement formats: "$&" the whole match, "$N" group N, "\" quotes the next byte. */
OlkResult olksRegExpReplaceGetSize(const char* format, int32_t* size);
OlkResult olksRegExpReplaceInit(const char* format, OlkReplaceFormat* fmt);
/* *srcLen in: source length, out: bytes consumed; *dstLen in: capacity,
 * out: bytes written.  Each piece is written whole or not at all. */
OlkResult olksRegExpReplace_8u(const uint8_t* src, int32_t* srcLen, uint8_t* dst, int32_t* dstLen,
                               OlkMatchSpan* spans, int32_t* numSpans, OlkPatternState* state,
                               const OlkReplaceFormat* fmt);

#ifdef __cplusplus
}
#endif

#endif /* OLKCH_H */
