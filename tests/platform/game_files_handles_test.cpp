// Reading files through kit handles, and the handles' life in the registry.
#include <unistd.h>

#include <vector>

#include "game_files_fixture.h"
#include "platform/files/file_bytes.h"
#include "platform/files/file_stream.h"

namespace platform::test {
namespace {

class GameFilesHandles : public GameFolderFixture {
 protected:
  GameFilesHandles() { Write("Data/digits.bin", "0123456789"); }

  std::string ReadText(int handle, int64_t bytes) {
    std::string buffer(static_cast<size_t>(bytes), '\0');
    const int64_t got = files->Read(handle, buffer.data(), bytes);
    if (got < 0) return "<error>";
    buffer.resize(static_cast<size_t>(got));
    return buffer;
  }
};

// Stands for any other part of the kit that holds handles.
struct OtherOwner : HandleOwner {
  void ReleaseHandle(int) override {}
};

TEST_F(GameFilesHandles, ReadsInPiecesUpToTheEnd) {
  const int handle = files->Open("data\\DIGITS.BIN");
  ASSERT_GT(handle, 0);
  EXPECT_EQ(files->Size(handle), 10);
  EXPECT_EQ(files->Tell(handle), 0);
  EXPECT_FALSE(files->AtEnd(handle));
  EXPECT_EQ(ReadText(handle, 4), "0123");
  EXPECT_EQ(files->Tell(handle), 4);
  EXPECT_EQ(ReadText(handle, 100), "456789");
  EXPECT_TRUE(files->AtEnd(handle));
  EXPECT_EQ(ReadText(handle, 5), "");
  EXPECT_EQ(files->Read(handle, nullptr, 0), 0);
}

TEST_F(GameFilesHandles, SeeksFromTheStartAndPastTheEnd) {
  const int handle = files->Open("Data/digits.bin");
  ASSERT_TRUE(files->Seek(handle, 7));
  EXPECT_EQ(ReadText(handle, 2), "78");
  ASSERT_TRUE(files->Seek(handle, 2));
  EXPECT_EQ(ReadText(handle, 3), "234");
  ASSERT_TRUE(files->Seek(handle, 25));
  EXPECT_EQ(files->Tell(handle), 25);
  EXPECT_TRUE(files->AtEnd(handle));
  EXPECT_EQ(ReadText(handle, 4), "");
  EXPECT_FALSE(files->Seek(handle, -1));
  EXPECT_EQ(files->Tell(handle), 25);
}

TEST_F(GameFilesHandles, EachHandleHasItsOwnPosition) {
  const int first = files->Open("Data/digits.bin");
  const int second = files->Open("DATA/digits.bin");
  ASSERT_NE(first, second);
  EXPECT_EQ(ReadText(first, 3), "012");
  EXPECT_EQ(ReadText(second, 2), "01");
  EXPECT_EQ(ReadText(first, 1), "3");
  EXPECT_EQ(files->OpenCount(), 2u);
}

TEST_F(GameFilesHandles, AClosedHandleNoLongerReads) {
  const int handle = files->Open("Data/digits.bin");
  ASSERT_TRUE(files->Close(handle));
  EXPECT_EQ(files->Read(handle, nullptr, 0), -1);
  char byte = 0;
  EXPECT_EQ(files->Read(handle, &byte, 1), -1);
  EXPECT_EQ(files->Size(handle), -1);
  EXPECT_EQ(files->Tell(handle), -1);
  EXPECT_FALSE(files->Seek(handle, 0));
  EXPECT_TRUE(files->AtEnd(handle));
  EXPECT_FALSE(files->Close(handle));
  EXPECT_EQ(files->OpenCount(), 0u);
  EXPECT_EQ(handles.OwnerOf(handle), nullptr);
}

TEST_F(GameFilesHandles, BadArgumentsToReadFail) {
  const int handle = files->Open("Data/digits.bin");
  char byte = 0;
  EXPECT_EQ(files->Read(handle, &byte, -1), -1);
  EXPECT_EQ(files->Read(handle, nullptr, 4), -1);
  EXPECT_EQ(files->Tell(handle), 0);
  EXPECT_EQ(files->Read(0, &byte, 1), -1);
  EXPECT_EQ(files->Read(-1, &byte, 1), -1);
}

TEST_F(GameFilesHandles, ReleasingThroughTheRegistryClosesTheFile) {
  const int handle = files->Open("Data/digits.bin");
  EXPECT_EQ(handles.OwnerOf(handle), files.get());
  ASSERT_TRUE(handles.Release(handle));
  EXPECT_EQ(files->OpenCount(), 0u);
  EXPECT_EQ(files->Size(handle), -1);
  EXPECT_FALSE(files->Close(handle));
}

TEST_F(GameFilesHandles, CloseLeavesHandlesOfOtherOwnersAlone) {
  OtherOwner other;
  const int foreign = handles.Allocate(other);
  EXPECT_FALSE(files->Close(foreign));
  files->Open("Data/digits.bin");
  files->CloseAll();
  EXPECT_EQ(handles.OwnerOf(foreign), &other);
  EXPECT_EQ(handles.LiveCount(), 1u);
}

TEST_F(GameFilesHandles, CloseAllAndDestructionForgetTheHandles) {
  files->Open("Data/digits.bin");
  files->Open("Data/digits.bin");
  EXPECT_EQ(handles.LiveCount(), 2u);
  files->CloseAll();
  EXPECT_EQ(files->OpenCount(), 0u);
  EXPECT_EQ(handles.LiveCount(), 0u);

  const int handle = files->Open("Data/digits.bin");
  files.reset();
  EXPECT_EQ(handles.LiveCount(), 0u);
  EXPECT_FALSE(handles.Release(handle));
}

TEST_F(GameFilesHandles, AnEmptyFileReadsAsEmpty) {
  Write("Save/empty.sav", "");
  const auto bytes = files->ReadWhole("save/EMPTY.SAV", UINT64_MAX);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->empty());
  const int handle = files->Open("Save/empty.sav");
  ASSERT_GT(handle, 0);
  EXPECT_EQ(files->Size(handle), 0);
  EXPECT_TRUE(files->AtEnd(handle));
}

// A stream held outside the registry is read at positions, by any thread:
// a read leaves the position alone and stops at the end; the size on disk
// is asked anew, so a file lengthened since the open shows.
TEST_F(GameFilesHandles, AStreamIsReadAtPositionsAndSeesTheFileGrow) {
  const std::unique_ptr<FileStream> stream = files->OpenStream("data/DIGITS.bin");
  ASSERT_TRUE(stream);
  EXPECT_EQ(files->OpenCount(), 0u) << "no handle";
  std::string buffer(4, '\0');
  EXPECT_EQ(stream->ReadAt(6, buffer.data(), 4), 4);
  EXPECT_EQ(buffer, "6789");
  EXPECT_EQ(stream->ReadAt(8, buffer.data(), 4), 2);
  EXPECT_EQ(stream->ReadAt(10, buffer.data(), 4), 0);
  EXPECT_EQ(stream->ReadAt(-1, buffer.data(), 4), -1);
  EXPECT_EQ(stream->Position(), 0);
  EXPECT_EQ(stream->SizeNow(), 10);
  Write("Data/digits.bin", "0123456789AB");
  EXPECT_EQ(stream->Size(), 10);
  EXPECT_EQ(stream->SizeNow(), 12);
  EXPECT_FALSE(files->OpenStream("Data/none.bin"));
}

TEST_F(GameFilesHandles, ReadWholeGivesEveryByte) {
  std::string binary(70000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  Write("Data/big.bin", binary);
  EXPECT_EQ(Text("DATA/BIG.BIN"), binary);
}

TEST_F(GameFilesHandles, ReadingIntoAnEarlierFilesBytesLeavesOnlyTheNewFile) {
  Write("Data/big.bin", std::string(5000, 'b'));
  Write("Data/small.txt", "small");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(files->ReadWholeInto("Data/big.bin", bytes, UINT64_MAX));
  EXPECT_EQ(bytes.size(), 5000u);
  ASSERT_TRUE(files->ReadWholeInto("data/SMALL.TXT", bytes, UINT64_MAX));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "small");
  EXPECT_FALSE(files->ReadWholeInto("Data/missing.bin", bytes, UINT64_MAX));
  EXPECT_TRUE(bytes.empty());
}

// Large files are mapped, small ones read; either way the reader may write
// into its bytes (files are unscrambled in place) and the file stays as it was.
TEST_F(GameFilesHandles, WholeFileBytesAreTheFileAndTheirWritesStayInMemory) {
  std::string large(300000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 13);
  Write("Data/large.dat", large);
  Write("Data/small.dat", "small");
  struct Case {
    const char* path;
    std::string contents;
    bool mapped;
  };
  FileBytes bytes;
  for (const Case& c : {Case{"data/LARGE.DAT", large, true}, Case{"Data/small.dat", "small", false}}) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(files->ReadWholeInto(c.path, bytes, UINT64_MAX));
    EXPECT_EQ(bytes.mapped(), c.mapped);
    ASSERT_EQ(bytes.size(), c.contents.size());
    EXPECT_EQ(std::string(bytes.data(), bytes.data() + bytes.size()), c.contents);
    bytes[0] ^= 0xFF;
    EXPECT_EQ(Text(c.path), c.contents);
  }
  EXPECT_FALSE(files->ReadWholeInto("Data/missing.dat", bytes, UINT64_MAX));
  EXPECT_TRUE(bytes.empty());
}

// A mapped file that another program cuts short while it is held: the bytes
// it lost read as zeros, writes into them stay in memory, the bytes kept are
// the file's, and the bytes tell that they were cut short, with no signal.
TEST_F(GameFilesHandles, MappedBytesOfAFileCutShortReadItsLostBytesAsZeros) {
  constexpr size_t kSize = 300000;
  std::string contents(kSize, '\0');
  for (size_t i = 0; i < kSize; ++i) contents[i] = static_cast<char>(i * 13 | 1);
  struct Case {
    size_t cut;
    bool pagesLost;  // a page past the new end is touched
  };
  std::vector<size_t> touched;  // a byte of every page, and the last one
  for (size_t i = 0; i < kSize; i += 512) touched.push_back(i);
  touched.push_back(kSize - 1);
  // The last row cuts inside the last page, whose lost bytes read as zeros
  // with no page lost.
  for (const Case& c : {Case{0, true}, Case{100000, true}, Case{kSize - 1, false}}) {
    SCOPED_TRACE(c.cut);
    Write("Data/large.dat", contents);
    FileBytes bytes;
    ASSERT_TRUE(files->ReadWholeInto("Data/large.dat", bytes, UINT64_MAX));
    ASSERT_TRUE(bytes.mapped());
    ASSERT_EQ(::truncate((game() / "Data/large.dat").c_str(), static_cast<off_t>(c.cut)), 0);
    size_t wrong = 0;
    for (size_t i : touched) {
      bytes[i] ^= 0x5A;  // the readers unscramble in place
      const uint8_t expected = i < c.cut ? static_cast<uint8_t>(contents[i]) : 0;
      if (bytes[i] != static_cast<uint8_t>(expected ^ 0x5A)) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(bytes.CutShort(), c.pagesLost);
  }
  FileBytes whole;
  ASSERT_TRUE(files->ReadWholeInto("Data/large.dat", whole, UINT64_MAX));
  EXPECT_FALSE(whole.CutShort()) << "a watch ends with its mapping";
}

}  // namespace
}  // namespace platform::test
