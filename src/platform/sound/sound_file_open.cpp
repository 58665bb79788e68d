#include "platform/sound/sound_file_open.h"

#include <new>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/files/game_files.h"

namespace platform {

SoundFile OpenSoundFile(GameFiles& files, std::string_view gamePath, SoundStorage storage,
                        std::optional<FileIdentity>* opened) {
  const uint64_t largest = SoundMixer::kLargestSoundFile;
  // A sound decoded whole is refused by its size before any of it is read.
  // A streamed one that is packed compressed is decoded as it is read
  // whatever its size (a bound of 0), so that its decode is the one the
  // archive keeps for the file: a later load of it (the same music played
  // again from a position, which loads it afresh) reads what the first one
  // decoded.
  std::unique_ptr<FileStream> stream = storage == SoundStorage::Decoded ? files.OpenHeldStream(gamePath, largest)
                                                                         : files.OpenStream(gamePath, 0);
  if (opened != nullptr) *opened = stream ? stream->Identity() : std::nullopt;
  if (!stream || storage == SoundStorage::Decoded || stream->InMemory()) return stream;
  // A long file is read where it lies; so is a packed one whose decode has
  // a file on disk to keep it, or is too large to hold (the kit refuses to
  // play that one, see DecodesAgainBehind). One with no room on disk for
  // its decode that may be held is held, decoded once.
  const int64_t size = stream->Size();
  const bool heldForWantOfRoom = stream->DecodesAgainBehind() && static_cast<uint64_t>(size) <= largest;
  if (size > kLargestSoundFileHeldForStreaming && !heldForWantOfRoom) return stream;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return stream;  // read where it lies, as a long file is
  }
  const int64_t got = stream->ReadAt(0, bytes.data(), size);
  if (got < 0) return stream;  // read where it lies, as a long file is
  bytes.resize(static_cast<size_t>(got));  // the file may have got shorter since it was opened
  // Still the file it was read from, as its sounds and their lengths know it.
  std::unique_ptr<FileStream> held = FileStream::FromMemory(std::move(bytes));
  if (stream->Identity()) held->SetIdentity(*stream->Identity());
  return held;
}

}  // namespace platform
