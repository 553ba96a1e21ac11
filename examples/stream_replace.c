/* A streaming replacement into a fixed buffer: each call writes as much of
 * the result as fits in 24 bytes, says how much of the source that stands
 * for, and the next call goes on from the consumed position.  The output is
 * the same as one call with a buffer large enough for all of it.
 *
 * Each piece (the text before a match, one item of an expansion, the rest
 * of the source) is written whole or not at all, so a stretch without a
 * match that is longer than the buffer never fits: the caller passes it
 * through itself.
 * A piece is written only while the total stays below the capacity, so a
 * buffer holds one byte less than its size; and every call searches the
 * rest of the text from its start, so a pattern that looks before a match
 * (^, \b, look-behind) would see only the rest.  This one does not.  A
 * global replacement replaces only as many matches as its span array holds
 * and copies later ones unchanged; here the array holds more matches (64
 * spans, 3 per match) than a buffer can take expansions of (each writes at
 * least "<>"), so the consumed position never passes an unreplaced match.
 * Usage: stream_replace [FILE] (a built-in text without one).
 * Build: cc stream_replace.c $(pkg-config --cflags --libs olkch) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <olkch.h>

enum { kBufferSize = 24, kSpans = 64 };

static void* compiled(OlkResult (*getSize)(const char*, int32_t*), const char* text) {
    int32_t size = 0;
    getSize(text, &size);
    return malloc((size_t)size);
}

int main(int argc, char** argv) {
    static char text[1 << 16] = "The quick brown fox jumps over the lazy dog; the dog sees the fox again.";
    size_t length = strlen(text);
    if (argc > 1) {
        FILE* in = fopen(argv[1], "rb");
        if (in == NULL) return 2;
        length = fread(text, 1, sizeof text, in);
        fclose(in);
    }
    int32_t errorOffset = -1;
    OlkPatternState* pattern = compiled(olksRegExpGetSize, "(fox|dog)(e?s)?");
    OlkReplaceFormat* format = compiled(olksRegExpReplaceGetSize, "<$1$2>");
    if (olksRegExpInit("(fox|dog)(e?s)?", "g", pattern, &errorOffset) != olkResultOk ||
        olksRegExpReplaceInit("<$1$2>", format) != olkResultOk)
        return 2;

    char* whole = malloc(3 * length + 16);
    size_t outLength = 0, calls = 0;
    for (size_t at = 0; at < length; ++calls) {
        uint8_t buffer[kBufferSize];
        OlkMatchSpan spans[kSpans];
        int32_t consumed = (int32_t)(length - at), written = kBufferSize, count = kSpans;
        OlkResult r = olksRegExpReplace_8u((const uint8_t*)text + at, &consumed, buffer, &written, spans, &count,
                                           pattern, format);
        if (r < 0) {
            fprintf(stderr, "stream_replace: %s\n", olkResultText(r));
            return 2;
        }
        if (consumed == 0) {
            /* Nothing fitted: the text before the next match is one piece,
             * longer than the buffer.  The spans tell where that match starts
             * (the whole match first): pass the text before it through, and
             * go on at the match. */
            const size_t gap = count > 0 ? (size_t)(spans[0].ptr - ((const uint8_t*)text + at)) : 0;
            if (gap == 0) {
                fprintf(stderr, "stream_replace: one expansion is longer than the buffer\n");
                return 2;
            }
            fwrite(text + at, 1, gap, stdout);
            memcpy(whole + outLength, text + at, gap);
            outLength += gap;
            at += gap;
            continue;
        }
        fwrite(buffer, 1, (size_t)written, stdout);
        memcpy(whole + outLength, buffer, (size_t)written);
        outLength += (size_t)written;
        at += (size_t)consumed;
    }
    fputc('\n', stdout);

    /* The same in one call. */
    char* once = malloc(3 * length + 16);
    OlkMatchSpan spans[4096];
    int32_t consumed = (int32_t)length, written = (int32_t)(3 * length + 16), count = 4096;
    olksRegExpReplace_8u((const uint8_t*)text, &consumed, (uint8_t*)once, &written, spans, &count, pattern, format);
    const int same = (size_t)written == outLength && memcmp(once, whole, outLength) == 0;
    fprintf(stderr, "%zu calls with a %d-byte buffer; one call gives %s\n", calls, kBufferSize,
            same ? "the same text" : "A DIFFERENT TEXT");
    free(once);
    free(whole);
    free(format);
    free(pattern);
    return same ? 0 : 1;
}
