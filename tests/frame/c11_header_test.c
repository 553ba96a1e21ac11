/* The public header compiles as strict C11 and links against the shared library. */
#include <stdio.h>
#include <string.h>

#include "olkch.h"

int main(void) {
    const OlkVersionInfo* v = olkchGetLibVersion();
    int32_t index = 0;
    OlkMatchSpan span = {NULL, -1};
    if (v == NULL || strncmp(v->name, "olkCH AVX2 (", 12) != 0) return 1;
    if (olksFindC_8u(NULL, -1, 'a', &index) != olkResultNullPtr) return 2;
    (void)span;
    printf("%s %s %s\n", v->name, v->version, v->buildDate);
    return 0;
}
