#pragma once
// The report of work refused for want of memory. The work that failed took
// what memory there was, so the report first lets go of the reserve the
// program holds back (see platform/system/memory_reserve.h) and makes its
// box and log lines in that room; when even so it cannot get its memory,
// words made ready beforehand go to the error output and the error log,
// which needs no new memory. The reserve is taken back afterwards.
#include <utility>

#include "platform/system/memory_refusal.h"
#include "platform/system/memory_reserve.h"

// Makes the last-resort words ready in the language now chosen and holds
// the game folder open to log them. Called as play starts (again at each
// start: the language and the folder may change).
void PrepareMemoryRefusalReports();

// Writes the words made ready to the error output and the error log,
// asking for no memory. Nothing when none were made ready.
void WritePreparedMemoryRefusal();

// Says on the error output that the game ends for want of memory (where no
// work could be refused: its start, a scene's set-up), in the words of the
// catalogue when they can be had with the reserve let go, else in those
// made ready.
void PrintMemoryEnd();

// Runs `report` (a report of the refused work as the game's errors are
// reported) with the reserve let go; the prepared words when it failed for
// want of memory too.
template <typename Report>
void ReportMemoryRefusal(Report&& report) {
  struct TakeBack {
    ~TakeBack() { platform::TakeBackMemoryReserve(); }
  } takeBack;
  platform::LetGoMemoryReserve();
  if (!platform::RanWithinMemory(std::forward<Report>(report))) WritePreparedMemoryRefusal();
}
