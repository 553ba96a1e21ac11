// Vector loops of the block engine.  The engine in frame/block.cpp picks one
// of these by length, alignment and cache size; here only bytes are moved.
#pragma once

#include <cstddef>
#include <cstdint>

namespace olk::kernels {

// Forward copy of any length below 32 KiB between non-overlapping buffers
// (also used for the head and tail pieces of the large copies).
void smallCopy(const uint8_t* src, uint8_t* dst, size_t len);

// Large copies (32 KiB and up) between non-overlapping buffers.
void nonTemporalCopy(const uint8_t* src, uint8_t* dst, size_t len);
void backwardBlockCopy(const uint8_t* src, uint8_t* dst, size_t len);

// Forward copy with the repeated string move; also safe for overlapping
// buffers when src >= dst.  Meant for 32 KiB and up.
void stringMoveCopy(const uint8_t* src, uint8_t* dst, size_t len);

// Overlap-safe moves.  The forward ones need src >= dst, the backward ones
// src < dst; the pieces variants take len < 128, the blocks variants len >= 128.
void moveForwardPieces(const uint8_t* src, uint8_t* dst, size_t len);
void moveForwardBlocks(const uint8_t* src, uint8_t* dst, size_t len);
void moveBackwardPieces(const uint8_t* src, uint8_t* dst, size_t len);
void moveBackwardBlocks(const uint8_t* src, uint8_t* dst, size_t len);

void smallFill(uint8_t value, uint8_t* dst, size_t len);
// Meant for fills far larger than the caches; dst gets 64 bytes or more.
void nonTemporalFill(uint8_t value, uint8_t* dst, size_t len);

}  // namespace olk::kernels
