#include "data/archive/installation_file.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include "data/archive/scrambled_file.h"
#include "platform/files/game_files.h"
#include "platform/files/file_stream.h"
#include "platform/files/confined_writes.h"

namespace archive {

namespace fs = std::filesystem;

std::vector<uint8_t> EncodeInstallationFile(std::span<const uint8_t> random, const std::string& text, uint8_t seed) {
  if (random.size() != kInstallationRandomBytes || text.size() > 255) {
    throw std::invalid_argument("installation file: 16 random bytes and a text of at most 255 bytes");
  }
  std::vector<uint8_t> body(random.begin(), random.end());
  body.push_back(static_cast<uint8_t>(text.size()));
  body.insert(body.end(), text.begin(), text.end());
  return SealScrambledFile(kInstallationFileMarker, body, seed);
}

std::optional<std::string> DecodeInstallationFile(std::span<const uint8_t> file) {
  const auto body = OpenScrambledFile(kInstallationFileMarker, file);
  if (!body || body->size() < kInstallationRandomBytes + 1) return std::nullopt;
  const size_t length = (*body)[kInstallationRandomBytes];
  if (body->size() != kInstallationRandomBytes + 1 + length) return std::nullopt;
  return std::string(body->begin() + kInstallationRandomBytes + 1, body->end());
}

namespace {

std::string InstallationGamePath(const GameFolders& folders) {
  return (folders.DataPath() / std::string(kInstallationFileName)).string();
}

}  // namespace

std::optional<std::string> ReadInstallationFile(platform::GameFiles& files, const GameFolders& folders) {
  // Only a regular file at the name itself counts: a link, a pipe or an
  // oversized file reads as no file. It is read from the file opened in the
  // walk that found its name.
  const auto file = files.OpenLooseFile(InstallationGamePath(folders), platform::LinkAtName::Refuse);
  if (!file || file->Size() > static_cast<int64_t>(kInstallationSizeLimit)) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
  const int64_t read = file->ReadAt(0, bytes.data(), file->Size());
  if (read < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(read));
  return DecodeInstallationFile(bytes).value_or(std::string());
}

std::string LoadInstallationFile(platform::GameFiles& files, const GameFolders& folders, const std::string& text) {
  if (auto existing = ReadInstallationFile(files, folders)) return *existing;
  // Where it goes: its name in the data folder as found, never through a
  // link that leads out of the game folder.
  const auto target = files.PlaceForWriting(InstallationGamePath(folders));
  if (!target) return std::string(kInstallationNotWritten);
  std::mt19937 random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
  std::vector<uint8_t> randomPart(kInstallationRandomBytes);
  for (uint8_t& byte : randomPart) byte = static_cast<uint8_t>(1 + random() % 255);
  const auto file = EncodeInstallationFile(randomPart, text.substr(0, 255), static_cast<uint8_t>(1 + random() % 255));
  // Written whole, and only where no file (nor a link) has the name yet.
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  const auto fill = [bytes](int fd, std::string&) { return platform::WriteAllBytes(fd, bytes); };
  std::string reason;
  const bool written = platform::WriteWholeFileAt(*target, fill, reason, platform::ExistingTarget::Keep) ==
                       platform::WholeFileResult::Written;
  return std::string(written ? kInstallationWritten : kInstallationNotWritten);
}

}  // namespace archive
