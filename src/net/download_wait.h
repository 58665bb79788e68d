#pragma once
// The download wait of one interpreter as the download job holds it: a cell
// holding the address of the interpreter's wait flag. The interpreter makes
// the cell and empties it in its destructor, so the job never writes into an
// interpreter that is gone. Game thread only.
#include <cstdint>
#include <memory>

using DownloadWaitToken = std::shared_ptr<int32_t*>;

// Writes `value` into the flag, unless there is no token or it was revoked.
inline void SetDownloadWait(const DownloadWaitToken& token, int32_t value) {
  if (token && *token) **token = value;
}
