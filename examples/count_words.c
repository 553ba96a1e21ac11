/* Counts the words of a text with the C interface: compile a pattern into
 * caller memory, run a global search, then replace every word by its length
 * class.  Build: cc count_words.c $(pkg-config --cflags --libs olkch) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <olkch.h>

static OlkPatternState* compile(const char* pattern, const char* options) {
    int32_t size = 0, offset = -1;
    if (olksRegExpGetSize(pattern, &size) != olkResultOk) return NULL;
    OlkPatternState* state = malloc((size_t)size);
    OlkResult r = olksRegExpInit(pattern, options, state, &offset);
    if (r != olkResultOk) {
        fprintf(stderr, "pattern error %d at offset %d\n", r, offset);
        free(state);
        return NULL;
    }
    return state;
}

int main(void) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    OlkPatternState* words = compile("[a-z]+", "gi");
    if (words == NULL) return 1;

    OlkMatchSpan spans[64];
    int32_t count = 64;
    OlkResult r = olksRegExpFind_8u((const uint8_t*)text, (int32_t)strlen(text), words, spans, &count);
    if (r != olkResultOk) return 1;
    printf("%d words, the last is '%.*s'\n", count, spans[count - 1].len, (const char*)spans[count - 1].ptr);

    /* Wrap every word in brackets. */
    const char* formatText = "[$&]";
    int32_t formatSize = 0;
    olksRegExpReplaceGetSize(formatText, &formatSize);
    OlkReplaceFormat* format = malloc((size_t)formatSize);
    if (olksRegExpReplaceInit(formatText, format) != olkResultOk) return 1;

    uint8_t out[256];
    int32_t consumed = (int32_t)strlen(text), written = (int32_t)sizeof out;
    count = 64;
    r = olksRegExpReplace_8u((const uint8_t*)text, &consumed, out, &written, spans, &count, words, format);
    if (r != olkResultOk || consumed != (int32_t)strlen(text)) return 1;
    printf("%.*s\n", written, (const char*)out);

    free(format);
    free(words);
    return count == 9 ? 0 : 1;
}
