/* Split and join of fields with the string lists of the C interface: each
 * record "name,city,year" is split into caller-owned field buffers, its
 * first two fields change places, and the fields are joined again with
 * ';'.  The slot capacities are small on purpose, to show the two warnings
 * a split can give.  Build: cc fields.c $(pkg-config --cflags --libs olkch) */
#include <stdio.h>
#include <string.h>

#include <olkch.h>

enum { kSlots = 3, kFieldCapacity = 12 };

int main(void) {
    static const char* const records[] = {"Ada,London,1815", "Alan,Wilmslow,1912", "Grace,New York City,1906",
                                          "Edsger,Rotterdam,1930,extra"};
    const char* expected[] = {"London;Ada;1815", "Wilmslow;Alan;1912", "New York Cit;Grace;1906",
                              "Rotterdam;Edsger;1930"};
    uint8_t storage[kSlots][kFieldCapacity];
    uint8_t* fields[kSlots];
    for (int i = 0; i < kSlots; ++i) fields[i] = storage[i];

    int failures = 0;
    for (size_t r = 0; r < sizeof records / sizeof records[0]; ++r) {
        int32_t lengths[kSlots] = {kFieldCapacity, kFieldCapacity, kFieldCapacity};  /* capacities in */
        int32_t count = kSlots;                                                       /* slots in */
        OlkResult status = olksSplitC_8u_D2L((const uint8_t*)records[r], (int32_t)strlen(records[r]), ',',
                                             fields, lengths, &count);
        if (status < 0) return 2;
        const char* note = status == olkResultFieldTruncated ? " (a field was cut to its slot)"
                           : status == olkResultSlotsExhausted ? " (more fields than slots)"
                                                               : "";

        /* Join in a new order: the lists are plain arrays of pointers and lengths. */
        const uint8_t* order[kSlots] = {fields[1], fields[0], fields[2]};
        const int32_t orderLengths[kSlots] = {lengths[1], lengths[0], lengths[2]};
        uint8_t joined[kSlots * (kFieldCapacity + 1)];
        if (count != kSlots || olksConcatC_8u_D2L(order, orderLengths, kSlots, ';', joined) != olkResultOk) return 2;
        const int32_t joinedLength = lengths[0] + lengths[1] + lengths[2] + kSlots - 1;
        printf("%-28s -> %.*s%s\n", records[r], joinedLength, (const char*)joined, note);
        failures += (int32_t)strlen(expected[r]) != joinedLength || memcmp(joined, expected[r], (size_t)joinedLength) != 0;
    }
    return failures == 0 ? 0 : 1;
}
