#pragma once
// How long downloads that follow each other quickly wait: the start stamps
// are the play time (whole seconds) of the six most recent non-local
// downloads, newest first, -100 where there is none. A stamp counts as
// recent when it is at least "now - 30", so stamps above a play time that
// went back count as recent too.
#include <array>
#include <cstdint>

using DownloadStamps = std::array<int32_t, 6>;

inline constexpr DownloadStamps NO_DOWNLOAD_STAMPS = {-100, -100, -100, -100, -100, -100};

// Shifts the stamps down by one and puts `now` first.
void RecordDownloadStart(DownloadStamps& stamps, int32_t now);

// The wait of a start just recorded: 200 ms each for entries 1 and 2,
// 1000 ms each for entries 4 and 5 (0, 200, 400, 400, 1400, 2400 ms).
int32_t StartThrottleMs(const DownloadStamps& stamps, int32_t now);

// The hold-back after a transfer: 900 ms, plus 100 ms each for entries 1 and
// 2, 300 ms for entry 4 and 400 ms for entry 5.
int32_t AfterTransferDelayMs(const DownloadStamps& stamps, int32_t now);
