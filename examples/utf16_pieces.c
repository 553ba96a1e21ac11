/* UTF-8 to UTF-16 in pieces through a small buffer, and back: each call
 * converts as much as fits and says how much of the source it consumed, so
 * the next call goes on from there; a character is never split between two
 * pieces.  Usage: utf16_pieces [FILE] (a built-in text without one).
 * Build: cc utf16_pieces.c $(pkg-config --cflags --libs olkch) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <olkch.h>

enum { kUnitsPerPiece = 7, kBytesPerPiece = 10 };

int main(int argc, char** argv) {
    static char text[1 << 16] = "h\xC3\xA9llo, \xD0\xBC\xD0\xB8\xD1\x80, \xE4\xB8\x96\xE7\x95\x8C, \xF0\x9F\x98\x80!";
    size_t length = strlen(text);
    if (argc > 1) {
        FILE* in = fopen(argv[1], "rb");
        if (in == NULL) return 2;
        length = fread(text, 1, sizeof text, in);
        fclose(in);
    }

    /* UTF-8 -> UTF-16LE, kUnitsPerPiece units at a time. */
    uint16_t* utf16 = malloc(sizeof(uint16_t) * (length + 1));
    size_t units = 0, pieces = 0;
    for (size_t at = 0; at < length; ++pieces) {
        uint16_t piece[kUnitsPerPiece];
        uint32_t consumed = (uint32_t)(length - at), written = kUnitsPerPiece;
        if (olksConvertUTF_8u16u((const uint8_t*)text + at, &consumed, piece, &written, 0) != olkResultOk) return 2;
        if (consumed == 0) return 2; /* no room for one character: cannot happen with two units or more */
        memcpy(utf16 + units, piece, sizeof(uint16_t) * written);
        units += written;
        at += consumed;
    }

    /* And back, kBytesPerPiece bytes at a time. */
    char* back = malloc(3 * units + 1);
    size_t bytes = 0;
    for (size_t at = 0; at < units;) {
        uint8_t piece[kBytesPerPiece];
        uint32_t consumed = (uint32_t)(units - at), written = kBytesPerPiece;
        if (olksConvertUTF_16u8u(utf16 + at, &consumed, piece, &written, 0) != olkResultOk || consumed == 0) return 2;
        memcpy(back + bytes, piece, written);
        bytes += written;
        at += consumed;
    }
    const int same = bytes == length && memcmp(back, text, length) == 0;
    printf("%zu bytes of UTF-8 -> %zu UTF-16 units in %zu pieces of at most %d; back to UTF-8: %s\n", length, units,
           pieces, kUnitsPerPiece, same ? "the same bytes" : "DIFFERENT");
    free(back);
    free(utf16);
    return same ? 0 : 1;
}
