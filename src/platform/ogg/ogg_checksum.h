#pragma once
// The checksum of Ogg pages (a CRC-32 of polynomial 0x04c11db7, from 0, with
// the page's own checksum field read as zeros), taken eight bytes a step.
// The checksum of any stretch follows from the checksums of the two
// prefixes around it in a few steps, so a reader that keeps prefixes over
// the bytes where pages were claimed takes each of those bytes once, however
// many false pages ("OggS" whose header claims 64 KiB) overlap there.
#include <cstddef>
#include <cstdint>

namespace platform {

// The checksum of `size` bytes after `prefix`, the checksum of the bytes
// before them (0 for none): prefixes are chained by feeding each piece on.
uint32_t OggChecksumOn(uint32_t prefix, const uint8_t* bytes, size_t size);

// The checksum of the `length` bytes between two prefixes: `before` the
// checksum of the bytes up to the stretch, `through` that of the bytes up to
// its end.
uint32_t OggChecksumBetween(uint32_t before, uint32_t through, int64_t length);

// The checksum of a page of `length` bytes whose bytes' checksum (with the
// field as it stands) is `asRead`, once its field's four bytes `field` are
// read as zeros.
uint32_t OggPageChecksum(uint32_t asRead, const uint8_t field[4], int64_t length);

// The same at once from the two prefixes around the page (as
// OggChecksumBetween): the work of one check of a capture.
uint32_t OggPageChecksumBetween(uint32_t before, uint32_t through, const uint8_t field[4], int64_t length);

// a times b as polynomials modulo the checksum's polynomial, as the shift
// of a checksum works it out: with the processor's carry-less multiply
// (where it has one) or four bits a step.
uint32_t OggChecksumProduct(uint32_t a, uint32_t b, bool carryLess);

}  // namespace platform
