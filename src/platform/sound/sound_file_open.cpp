#include "platform/sound/sound_file_open.h"

#include <vector>

#include "platform/files/file_stream.h"
#include "platform/files/game_files.h"

namespace platform {

SoundFile OpenSoundFile(GameFiles& files, std::string_view gamePath, SoundStorage storage,
                        std::optional<FileIdentity>* opened) {
  const uint64_t largest = SoundMixer::kLargestSoundFile;
  // A sound decoded whole is refused by its size before any of it is read.
  std::unique_ptr<FileStream> stream = storage == SoundStorage::Decoded ? files.OpenHeldStream(gamePath, largest)
                                                                         : files.OpenStream(gamePath, largest);
  if (opened != nullptr) *opened = stream ? stream->Identity() : std::nullopt;
  if (!stream || storage == SoundStorage::Decoded) return stream;
  if (stream->InMemory() || stream->Size() > kLargestSoundFileHeldForStreaming) return stream;
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->Size()));
  const int64_t got = stream->ReadAt(0, bytes.data(), stream->Size());
  if (got < 0) return stream;  // read where it lies, as a long file is
  bytes.resize(static_cast<size_t>(got));  // the file may have got shorter since it was opened
  // Still the file it was read from, as its sounds and their lengths know it.
  std::unique_ptr<FileStream> held = FileStream::FromMemory(std::move(bytes));
  if (stream->Identity()) held->SetIdentity(*stream->Identity());
  return held;
}

}  // namespace platform
