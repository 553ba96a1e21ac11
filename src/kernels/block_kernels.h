// Byte-moving loops of the block engine.  The engine in block/block.cpp
// picks one of these by length, alignment and cache size; here only bytes
// are moved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/dispatch.h"

namespace olk::kernels {

#define OLK_BLOCK_KERNELS(X)                                                                                 \
    /* Copy of 65 to 256 bytes, every byte loaded before any is stored: also a move for any overlap. */   \
    X(void, copyUpTo256, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))                  \
    /* Forward copy of any length below 32 KiB between non-overlapping buffers. */                         \
    X(void, smallCopy, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))                    \
    /* Large copies (32 KiB and up) between non-overlapping buffers. */                                    \
    X(void, nonTemporalCopy, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))              \
    X(void, backwardBlockCopy, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))            \
    /* Overlap-safe moves: the forward ones need src >= dst, the backward ones src < dst; the pieces */    \
    /* variants take len < 128, the blocks variants len >= 128. */                                         \
    X(void, moveForwardPieces, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))            \
    X(void, moveForwardBlocks, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))            \
    X(void, moveBackwardPieces, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))           \
    X(void, moveBackwardBlocks, (const uint8_t* src, uint8_t* dst, size_t len), (src, dst, len))           \
    X(void, smallFill, (uint8_t value, uint8_t* dst, size_t len), (value, dst, len))                       \
    /* Meant for fills far larger than the caches; dst gets 64 bytes or more. */                           \
    X(void, nonTemporalFill, (uint8_t value, uint8_t* dst, size_t len), (value, dst, len))

OLK_KERNEL_FAMILY(OLK_BLOCK_KERNELS)

// Forward copy with the repeated string move (no vector registers, so one
// implementation serves every processor); also safe for overlapping buffers
// when src >= dst.  Meant for 32 KiB and up.
void stringMoveCopy(const uint8_t* src, uint8_t* dst, size_t len);

}  // namespace olk::kernels
