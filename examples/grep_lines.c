/* A grep-like line filter over the C interface: prints each line of FILE
 * (standard input when none is given) that a pattern matches, with its line
 * number.  Exit status 0 when a line matched, 1 when none did, 2 on an
 * error.  Usage: grep_lines PATTERN [OPTIONS [FILE]], e.g.
 *   grep_lines 'fox|dog' i samples/sample.txt
 * Build: cc grep_lines.c $(pkg-config --cflags --libs olkch) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <olkch.h>

/* The whole of a stream in one buffer; NULL when it cannot be read or is
 * longer than a 32-bit length. */
static uint8_t* readAll(FILE* in, int32_t* length) {
    size_t size = 0, capacity = 1 << 16;
    uint8_t* data = malloc(capacity);
    while (data != NULL) {
        size += fread(data + size, 1, capacity - size, in);
        if (size < capacity) break;
        if (capacity > INT32_MAX / 2) {
            free(data);
            return NULL;
        }
        uint8_t* bigger = realloc(data, capacity *= 2);
        if (bigger == NULL) free(data);
        data = bigger;
    }
    if (data == NULL || ferror(in)) {
        free(data);
        return NULL;
    }
    *length = (int32_t)size;
    return data;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        fprintf(stderr, "usage: grep_lines PATTERN [OPTIONS [FILE]]\n");
        return 2;
    }
    int32_t size = 0, errorOffset = -1;
    olksRegExpGetSize(argv[1], &size);
    OlkPatternState* pattern = malloc((size_t)size);
    OlkResult r = olksRegExpInit(argv[1], argc > 2 ? argv[2] : "", pattern, &errorOffset);
    if (r != olkResultOk) {
        fprintf(stderr, "grep_lines: %s at offset %d of the pattern\n", olkResultText(r), errorOffset);
        return 2;
    }
    FILE* in = argc > 3 ? fopen(argv[3], "rb") : stdin;
    int32_t length = 0;
    uint8_t* text = in != NULL ? readAll(in, &length) : NULL;
    if (text == NULL) {
        fprintf(stderr, "grep_lines: cannot read %s\n", argc > 3 ? argv[3] : "standard input");
        return 2;
    }

    /* Each line is a subject of its own, without its newline, so "^" and
     * "$" mean its start and end. */
    int found = 0;
    int32_t line = 1;
    for (int32_t start = 0; start < length; ++line) {
        int32_t newline = -1;
        olksFindC_8u(text + start, length - start, '\n', &newline);
        const int32_t lineLength = newline < 0 ? length - start : newline;
        OlkMatchSpan match;
        int32_t count = 1;
        r = olksRegExpFind_8u(text + start, lineLength, pattern, &match, &count);
        if (r < 0) {
            fprintf(stderr, "grep_lines: line %d: %s\n", line, olkResultText(r));
            return 2;
        }
        if (count > 0) {
            printf("%d: %.*s\n", line, lineLength, (const char*)(text + start));
            found = 1;
        }
        start += lineLength + 1;
    }
    free(text);
    free(pattern);
    if (in != stdin) fclose(in);
    return found ? 0 : 1;
}
