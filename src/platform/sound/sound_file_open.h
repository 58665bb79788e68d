#pragma once
// Opening a sound file of the game files for the mixer, as the sound will be
// kept (see SoundStorage). A sound to be decoded whole is read from its file
// once, at load (or, too long for that, while it plays), and its file may
// hold no more than SoundMixer::kLargestSoundFile.
// A streamed sound keeps its file: a long one is read where it lies while
// it plays, whatever its length (compressed in an archive, decoded as it is
// read into the decode the archive keeps for the file, so that loading it
// again decodes nothing again); a short one is read into memory at load,
// so that the many short loops a game keeps loaded hold no open file each
// and are read from memory while they play. A packed compressed one whose
// decode finds no room on disk is read into memory at load too, up to
// SoundMixer::kLargestSoundFile.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/files/file_stream.h"
#include "platform/sound/sound_data.h"
#include "platform/sound/sound_mixer.h"

namespace platform {

class GameFiles;

// A streamed sound's file of at most this many bytes is held in memory.
inline constexpr int64_t kLargestSoundFileHeldForStreaming = 8 * 1024 * 1024;

// nullptr when the file is missing, cannot be opened or is too large for
// `storage`: files.LastError() then says why, naming the file. With
// `opened`, it is given the file that was opened, on disk or in an archive,
// even when the sound is then held in memory.
SoundFile OpenSoundFile(GameFiles& files, std::string_view gamePath, SoundStorage storage,
                        std::optional<FileIdentity>* opened = nullptr);

}  // namespace platform
