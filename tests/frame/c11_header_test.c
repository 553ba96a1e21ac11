/* The public header compiles as strict C11 and links against the shared
 * library, whose version record tells the version of this header. */
#include <stdio.h>
#include <string.h>

#include "olkch.h"

int main(void) {
    const OlkVersionInfo* v = olkchGetLibVersion();
    int32_t index = 0;
    OlkMatchSpan span = {NULL, -1};
    if (v == NULL || strncmp(v->name, "olkCH AVX2 (", 12) != 0) return 1;
    if (olksFindC_8u(NULL, -1, 'a', &index) != olkResultNullPtr) return 2;
    if (v->major != OLKCH_VERSION_MAJOR || v->minor != OLKCH_VERSION_MINOR || v->micro != OLKCH_VERSION_MICRO) {
        printf("header %d.%d.%d, library %d.%d.%d\n", OLKCH_VERSION_MAJOR, OLKCH_VERSION_MINOR, OLKCH_VERSION_MICRO,
               v->major, v->minor, v->micro);
        return 3;
    }
    if (strcmp(olkResultText(olkResultMatchLimit), "unknown status") == 0) return 4;
    (void)span;
    printf("%s %s %s\n", v->name, v->version, v->buildDate);
    return 0;
}
