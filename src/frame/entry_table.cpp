// The entry table and the exported stubs.  Each stub forwards its arguments
// unchanged through its table entry, so a table entry can be redirected
// without relinking callers.
#include <cstring>

#include "exports.h"

namespace {

enum ExportIndex : int {
#define OLK_EXPORT(ret, name, params, args) kIndex_##name,
#include "exports.def"
#undef OLK_EXPORT
};

constexpr const char* kExportNames[] = {
#define OLK_EXPORT(ret, name, params, args) #name,
#include "exports.def"
#undef OLK_EXPORT
};

constexpr int compareBytes(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

constexpr bool namesSortedByByteValue() {
    for (int i = 1; i < olk::kExportCount; ++i)
        if (compareBytes(kExportNames[i - 1], kExportNames[i]) >= 0) return false;
    return true;
}

static_assert(olk::kExportCount == 46, "the library exports 46 functions");
static_assert(namesSortedByByteValue(), "entry table order is the byte order of the export names");

}  // namespace

extern "C" {

__attribute__((visibility("hidden"))) void* olkchEntryTable[olk::kExportCount] = {
#define OLK_EXPORT(ret, name, params, args) reinterpret_cast<void*>(&olk::name),
#include "exports.def"
#undef OLK_EXPORT
};

#define OLK_EXPORT(ret, name, params, args)                                          \
    __attribute__((visibility("default"))) ret name params {                          \
        return reinterpret_cast<decltype(&olk::name)>(olkchEntryTable[kIndex_##name]) args; \
    }
#include "exports.def"
#undef OLK_EXPORT

}  // extern "C"
