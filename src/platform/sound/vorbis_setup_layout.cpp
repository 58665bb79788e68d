/*
 * Walks the part of a Vorbis setup header that follows its codebooks, in the packet's own order,
 * and refuses it at the first fault. A LayoutReader made for one call takes bits from the caller's
 * PacketBits, which must already stand just past the last codebook, and checks book numbers
 * against the shapes learned there. Later parts name earlier ones by number, so the counts written
 * into the shared cost serve as limits too: mappings are checked against the floors and residues,
 * modes against the mappings. Along the way each part adds its estimated memory to the same cost,
 * whose total to decode the caller compares with its bound. An empty string means that all went
 * well.
 */
#include "platform/sound/vorbis_setup_layout.h"

#include <algorithm>
#include <tuple>

namespace platform::vorbis_setup {
namespace {

using Bounds = VorbisSetupBounds;

// What the library allocates for each part, by its sources (the records it
// keeps for a header, and the tables it builds to decode), with the
// allocator's own few words counted in.
constexpr int64_t kHeldBytesOfASetup = 8192;  // the setup's record of fixed arrays
constexpr int64_t kHeldBytesOfAFloor = 1200;
// This comes to 32,840 bytes, so even 64 floors of type 0 add only about 2 MiB to the decoding
// estimate.
constexpr int64_t kDecodeBytesOfFloor0 = 64 + 2 * 4097 * 4;  // a map per block size
constexpr int64_t kDecodeBytesOfFloor1 = 1400;
constexpr int64_t kHeldBytesOfAResidue = 2900;
constexpr int64_t kDecodeBytesOfAResidue = 128;
constexpr int64_t kHeldBytesOfAMapping = 3300;
constexpr int64_t kHeldBytesOfAMode = 32;
constexpr int kMostFloor1Posts = 63;

// An allocation of `bytes` as the C library's allocator makes it.
int64_t AllocatedBytes(int64_t bytes) { return std::max<int64_t>(32, (bytes + 8 + 15) & ~int64_t{15}); }

// Reads the bit fields `fields` names, in order, into `values`; false when
// the packet ends first.
template <size_t N>
bool ReadFields(PacketBits& bits, const int (&fields)[N], uint32_t (&values)[N]) {
  // Stops at the first field that does not fit and leaves it and those after it unset, so a caller
  // must not look at the values after false.
  for (size_t i = 0; i < N; ++i)
    if (!bits.Read(fields[i], values[i])) return false;
  return true;
}

std::string Ends(const std::string& part) { return Damaged("the setup header ends within " + part); }

std::string Name(const char* kind, int index) { return std::string(kind) + " " + std::to_string(index); }

// A count of 6 bits, plus one.
bool ReadCount(PacketBits& bits, int& count) {
  // The 6 bits give 0 to 63, so a count is 1 to 64 and no part can be absent. When the bits run
  // out, the count keeps its former value.
  uint32_t value = 0;
  if (!bits.Read(6, value)) return false;
  count = static_cast<int>(value) + 1;
  return true;
}

// Holds references to the caller's bits, books and cost, so it must not outlive the call that made
// it.
class LayoutReader {
 public:
  LayoutReader(PacketBits& bits, const std::vector<BookShape>& books, int channels, VorbisSetupCost& cost)
      : bits_(bits), books_(books), channels_(channels), cost_(cost) {}

  std::string Read() {
    cost_.heldBytes += kHeldBytesOfASetup;
    int times = 0;
    if (!ReadCount(bits_, times)) return Ends("the time placeholders");
    for (int i = 0; i < times; ++i) {
      uint32_t type = 0;
      if (!bits_.Read(16, type)) return Ends("the time placeholders");
      if (type != 0) return Damaged("a time placeholder of type " + std::to_string(type));
    }
    using Part = std::string (LayoutReader::*)(int);
    // The middle element is a reference into the cost, so reading a count below stores it there
    // before the first item of that part is read. The order of the rows is the order in the
    // packet, and it also has to put the floors and residues before the mappings and the mappings
    // before the modes, which check against those counts.
    const std::tuple<const char*, int&, Part> parts[] = {
        {"the floors", cost_.floors, &LayoutReader::ReadFloor},
        {"the residues", cost_.residues, &LayoutReader::ReadResidue},
        {"the mappings", cost_.mappings, &LayoutReader::ReadMapping},
        {"the modes", cost_.modes, &LayoutReader::ReadMode},
    };
    for (const auto& [what, count, read] : parts) {
      if (!ReadCount(bits_, count)) return Ends(what);
      for (int i = 0; i < count; ++i)
        if (std::string fault = (this->*read)(i); !fault.empty()) return fault;
    }
    uint32_t framing = 0;
    // A whole layout ends with this bit set. What follows it in the packet is not looked at.
    if (!bits_.Read(1, framing)) return Ends("its framing bit");
    if (framing != 1) return Damaged("the setup header's framing bit is not set");
    return {};
  }

 private:
  bool IsBook(uint32_t book) const { return book < books_.size(); }
  // The existence test comes first because it guards the index into the books.
  bool IsValueBook(uint32_t book) const { return IsBook(book) && books_[book].hasValues; }

  std::string ReadFloor(int index) {
    const std::string name = Name("floor", index);
    uint32_t type = 0;
    if (!bits_.Read(16, type)) return Ends(name);
    cost_.heldBytes += kHeldBytesOfAFloor;
    if (type == 0) return ReadFloor0(name);
    if (type == 1) return ReadFloor1(name);
    return Damaged(name + " of unknown type " + std::to_string(type));
  }

  std::string ReadFloor0(const std::string& name) {
    // Order, rate, bark map size, amplitude bits and offset, books less one.
    uint32_t f[6];
    if (!ReadFields(bits_, {8, 16, 16, 6, 8, 4}, f)) return Ends(name);
    if (f[0] == 0 || f[1] == 0 || f[2] == 0) return Damaged(name + " has no order, rate or bark map");
    // The field holds the number of books less one, hence the <=: 0 reads one book, 15 reads
    // sixteen.
    for (uint32_t i = 0; i <= f[5]; ++i) {
      uint32_t book = 0;
      if (!bits_.Read(8, book)) return Ends(name);
      if (!IsValueBook(book)) return Damaged(name + " names book " + std::to_string(book) + ", which has no values");
    }
    cost_.decodeBytes += kDecodeBytesOfFloor0;
    return {};
  }

  std::string ReadFloor1(const std::string& name) {
    uint32_t partitions = 0;
    if (!bits_.Read(5, partitions)) return Ends(name);
    // A 5-bit count gives at most 31 partitions, and a 4-bit class number at most 16 classes,
    // which is what the two arrays here are sized for.
    uint32_t classOf[31] = {};
    int classes = 0;
    for (uint32_t i = 0; i < partitions; ++i) {
      if (!bits_.Read(4, classOf[i])) return Ends(name);
      // The header describes all classes up to the highest one used, so those in between must be
      // read as well: partitions of classes 0 and 2 mean three descriptions.
      classes = std::max(classes, static_cast<int>(classOf[i]) + 1);
    }
    uint32_t dimensionsOf[16] = {};
    for (int c = 0; c < classes; ++c) {
      uint32_t dimensions = 0, subclasses = 0, master = 0;
      if (!bits_.Read(3, dimensions) || !bits_.Read(2, subclasses)) return Ends(name);
      dimensionsOf[c] = dimensions + 1;
      if (subclasses != 0 && !bits_.Read(8, master)) return Ends(name);
      // Without subclasses no master book is read and the number stays 0, which passes because a
      // setup has at least one codebook.
      if (!IsBook(master)) return Damaged(name + " names book " + std::to_string(master) + ", which is not there");
      for (uint32_t s = 0; s < (1u << subclasses); ++s) {
        uint32_t book = 0;
        if (!bits_.Read(8, book)) return Ends(name);
        // The number is stored one higher than the book it names: 0 means no book, 1 means book 0.
        if (book != 0 && !IsBook(book - 1))
          return Damaged(name + " names book " + std::to_string(book - 1) + ", which is not there");
      }
    }
    uint32_t multiplier = 0, rangeBits = 0;
    if (!bits_.Read(2, multiplier) || !bits_.Read(4, rangeBits)) return Ends(name);
    // The two ends of the range, then the posts of each partition: no two alike.
    std::vector<uint32_t> posts = {0, 1u << rangeBits};
    for (uint32_t i = 0; i < partitions; ++i) {
      // The two ends of the range are in the list from the start and are not counted, so the
      // subtraction cannot go below zero. The test comes before the partition's posts are read:
      // with 60 posts so far, a class of 3 dimensions makes 63 and passes, one of 4 is refused.
      if (posts.size() - 2 + dimensionsOf[classOf[i]] > static_cast<size_t>(kMostFloor1Posts))
        return Damaged(name + " has more than " + std::to_string(kMostFloor1Posts) + " posts");
      for (uint32_t d = 0; d < dimensionsOf[classOf[i]]; ++d) {
        uint32_t x = 0;
        // A post of this many bits stays below the upper end, so it can only repeat 0 or another
        // post. With 0 range bits each post reads as 0 and the floor is refused below.
        if (!bits_.Read(static_cast<int>(rangeBits), x)) return Ends(name);
        posts.push_back(x);
      }
    }
    // Sorting brings equal posts side by side, so comparing neighbours finds any repeat. The
    // header's order is not needed afterwards.
    std::sort(posts.begin(), posts.end());
    if (std::adjacent_find(posts.begin(), posts.end()) != posts.end()) return Damaged(name + " repeats a post");
    cost_.decodeBytes += kDecodeBytesOfFloor1;
    return {};
  }

  std::string ReadResidue(int index) {
    const std::string name = Name("residue", index);
    // Type, begin, end, partition size less one, partitions less one, phrase book.
    uint32_t f[6];
    if (!ReadFields(bits_, {16, 24, 24, 24, 6, 8}, f)) return Ends(name);
    if (f[0] > 2) return Damaged(name + " of unknown type " + std::to_string(f[0]));
    const uint32_t partitions = f[4] + 1, phraseBook = f[5];
    int stages = 0;
    int64_t cascadeBytes = 0;
    for (uint32_t i = 0; i < partitions; ++i) {
      uint32_t low = 0, more = 0, high = 0;
      if (!bits_.Read(3, low) || !bits_.Read(1, more)) return Ends(name);
      if (more != 0 && !bits_.Read(5, high)) return Ends(name);
      // Three low bits and up to five high ones make a mask of 8 stages, a set bit for each stage
      // that has a book. With low 5 and high 2 the mask is 21, binary 10101: its highest bit makes
      // a list of 5 stages, 40 bytes that allocate as 48, while its three set bits add three books
      // to read.
      const uint32_t cascade = low | (high << 3);
      const int partStages = BitsOf(cascade);
      if (partStages > 0) cascadeBytes += AllocatedBytes(partStages * 8);
      // Each pass clears the lowest set bit, so the loop runs once per book. The total must be
      // exact, as the book numbers of all partitions follow together after the last mask.
      for (uint32_t bit = cascade; bit != 0; bit &= bit - 1) ++stages;
    }
    for (int i = 0; i < stages; ++i) {
      uint32_t book = 0;
      if (!bits_.Read(8, book)) return Ends(name);
      if (!IsValueBook(book)) return Damaged(name + " names book " + std::to_string(book) + ", which has no values");
    }
    // The phrase book needs only to exist, not to have values, as its entries are used to name
    // partition classes.
    if (!IsBook(phraseBook))
      return Damaged(name + "'s phrase book " + std::to_string(phraseBook) + " is not there");
    // The words the phrase book can name: partitions to the power of its
    // dimensions, which may not be more than its entries.
    const BookShape& phrases = books_[phraseBook];
    // Ten partitions in 2 dimensions make 100 words, so the book needs at least 100 entries.
    // Testing after each multiplication keeps the product small: it is at most 65,536 before a
    // step and partitions are at most 64, so it cannot overflow.
    int64_t words = 1;
    for (int d = 0; d < phrases.dimensions; ++d) {
      words *= partitions;
      if (words > phrases.entries)
        return Damaged(name + "'s phrase book of " + std::to_string(phrases.entries) + " entries cannot name " +
                       std::to_string(partitions) + " partitions in " + std::to_string(phrases.dimensions) +
                       " dimensions");
    }
    if (words > Bounds::kMostWordsInAResidue)
      return Damaged(name + " of " + std::to_string(words) + " partition words (at most " +
                     std::to_string(Bounds::kMostWordsInAResidue) + ")");
    cost_.largestResidueWords = std::max(cost_.largestResidueWords, words);
    cost_.residueWords += words;
    if (cost_.residueWords > Bounds::kMostWordsInAllResidues)
      return Damaged("the residues hold more than " + std::to_string(Bounds::kMostWordsInAllResidues) +
                     " partition words");
    cost_.heldBytes += kHeldBytesOfAResidue;
    // For 10 partitions and a phrase book of 2 dimensions, the 100 words cost 8 bytes and an
    // allocation of 32 each, 4,000 in all, to which 128, 80 for the partitions and the stage lists
    // are added.
    cost_.decodeBytes += kDecodeBytesOfAResidue + partitions * 8 + cascadeBytes +
                         words * (8 + AllocatedBytes(4 * int64_t{phrases.dimensions}));
    return {};
  }

  std::string ReadMapping(int index) {
    const std::string name = Name("mapping", index);
    uint32_t type = 0, hasSubmaps = 0, submapsLessOne = 0, coupled = 0;
    if (!bits_.Read(16, type)) return Ends(name);
    if (type != 0) return Damaged(name + " of unknown type " + std::to_string(type));
    if (!bits_.Read(1, hasSubmaps) || (hasSubmaps != 0 && !bits_.Read(4, submapsLessOne))) return Ends(name);
    const uint32_t submaps = submapsLessOne + 1;
    if (!bits_.Read(1, coupled)) return Ends(name);
    if (coupled != 0) {
      uint32_t steps = 0;
      if (!bits_.Read(8, steps)) return Ends(name);
      // Channel numbers take just the bits the highest one needs: 6 channels need 3 bits, which
      // can still say 6 or 7, so the range is tested below. One channel needs 0 bits, both numbers
      // read as 0, and coupling is refused because they are equal. The caller has made sure there
      // is at least one channel.
      const int channelBits = BitsOf(static_cast<uint32_t>(channels_ - 1));
      for (uint32_t i = 0; i <= steps; ++i) {
        uint32_t magnitude = 0, angle = 0;
        if (!bits_.Read(channelBits, magnitude) || !bits_.Read(channelBits, angle)) return Ends(name);
        if (magnitude == angle || magnitude >= static_cast<uint32_t>(channels_) ||
            angle >= static_cast<uint32_t>(channels_))
          return Damaged(name + " couples channels " + std::to_string(magnitude) + " and " + std::to_string(angle) +
                         " of " + std::to_string(channels_));
      }
    }
    uint32_t reserved = 0;
    if (!bits_.Read(2, reserved)) return Ends(name);
    if (reserved != 0) return Damaged(name + " has its reserved bits set");
    // The packet lists a submap for each channel only when there is a choice; reading them for a
    // single submap would put all later fields out of step.
    if (submaps > 1) {
      for (int c = 0; c < channels_; ++c) {
        uint32_t submap = 0;
        if (!bits_.Read(4, submap)) return Ends(name);
        if (submap >= submaps) return Damaged(name + " puts a channel in submap " + std::to_string(submap));
      }
    }
    for (uint32_t i = 0; i < submaps; ++i) {
      uint32_t unused = 0, floor = 0, residue = 0;
      if (!bits_.Read(8, unused) || !bits_.Read(8, floor) || !bits_.Read(8, residue)) return Ends(name);
      // Both counts are final by now, since the floors and residues were read before the first
      // mapping.
      if (floor >= static_cast<uint32_t>(cost_.floors) || residue >= static_cast<uint32_t>(cost_.residues))
        return Damaged(name + " names floor " + std::to_string(floor) + " and residue " + std::to_string(residue) +
                       ", not both there");
    }
    cost_.heldBytes += kHeldBytesOfAMapping;
    return {};
  }

  std::string ReadMode(int index) {
    const std::string name = Name("mode", index);
    // Block size flag, window type, transform type, mapping.
    uint32_t f[4];
    if (!ReadFields(bits_, {1, 16, 16, 8}, f)) return Ends(name);
    if (f[1] != 0 || f[2] != 0) return Damaged(name + " of unknown window or transform");
    if (f[3] >= static_cast<uint32_t>(cost_.mappings))
      return Damaged(name + " names mapping " + std::to_string(f[3]) + ", which is not there");
    cost_.heldBytes += kHeldBytesOfAMode;
    return {};
  }

  PacketBits& bits_;
  const std::vector<BookShape>& books_;
  int channels_;
  // Also added to when a part is refused later on, so its figures mean something only after a
  // reading without fault.
  VorbisSetupCost& cost_;
};

}  // namespace

// Adds to the cost instead of resetting it, so the codebooks' share must stay in it for the
// caller's test of the total.
std::string ReadLayout(PacketBits& bits, const std::vector<BookShape>& books, int channels, VorbisSetupCost& cost) {
  return LayoutReader(bits, books, channels, cost).Read();
}

}  // namespace platform::vorbis_setup
