#pragma once
// The fixed numbers of a save file. A file is a 20-byte header and a body
// that runs to the end of the file:
//
// header: 0 seed A, 2 the check byte (the sum modulo 256 of the plain body),
//   3 seed B, 6 'U' when the body's texts are UTF-8, 8 zero, 9 seed C, every
//   other byte filler from 0 to 127;
// body (scrambled with the three seeds, plain when all three are 0):
//   0x19, the title (word n = bytes + 1, the bytes, a zero byte), the word
//   version, the map, system, variables and player sections, the picture
//   section (a word count and the records), the variable database's section
//   ('o', an int type count, the types), the replay part (a present byte,
//   then when 1 an int count and the entries) and a closing 0x19.
#include <cstdint>

inline constexpr uint8_t SAVE_MARKER = 0x19;
inline constexpr uint8_t SAVE_UTF8_MARK = 0x55;
inline constexpr uint8_t SAVE_DB_MARKER = 0x6F;
inline constexpr int16_t SAVE_VERSION = 142;

inline constexpr int32_t SAVE_HEADER_SIZE = 20;
inline constexpr int32_t SAVE_SEED_A_OFFSET = 0;
inline constexpr int32_t SAVE_CHECK_OFFSET = 2;
inline constexpr int32_t SAVE_SEED_B_OFFSET = 3;
inline constexpr int32_t SAVE_UTF8_OFFSET = 6;
inline constexpr int32_t SAVE_ZERO_OFFSET = 8;
inline constexpr int32_t SAVE_SEED_C_OFFSET = 9;
// Filler bytes are below this.
inline constexpr uint8_t SAVE_FILLER_LIMIT = 128;

// A file shorter than this is the empty file a writability probe leaves:
// it fails to load without a word.
inline constexpr int32_t SAVE_SHORTEST_FILE = SAVE_HEADER_SIZE + 1;
// A save holds the game's variables and the states of its maps: those of
// the largest real games are a few MiB. A larger file is refused unread.
inline constexpr int64_t SAVE_LARGEST_FILE = 256 * 1024 * 1024;
// More unread bytes than this after the sections make the file damaged.
inline constexpr int32_t SAVE_TAIL_ALLOWANCE = 200;
// The writer's buffer is the measured length plus this.
inline constexpr int32_t SAVE_WRITE_SLACK = 100;

// The mode of a save write, which decides the location text of its report.
enum SaveWriteMode : int32_t {
  SAVE_WRITE_COMMAND = 1,    // the save command: the running command's location
  SAVE_WRITE_FRAME_END = 2,  // the frame-end write of changed save variables
};
