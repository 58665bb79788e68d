/*
 * Gathers refused kinds as bits in one atomic word, so noting needs no lock and repeats merge.
 */
#include "platform/system/memory_refusal.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<unsigned> g_refusedOffThread{0};

}  // namespace

void NoteRefusedOffThread(RefusedWork work) { g_refusedOffThread.fetch_or(static_cast<unsigned>(work)); }

unsigned TakeRefusedOffThread() { return g_refusedOffThread.exchange(0); }

}  // namespace platform
