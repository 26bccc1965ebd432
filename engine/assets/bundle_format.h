#pragma once
// Layout of a bundle file, shared by the packer and the reader. All integers little-endian.
//
//   magic      8 bytes  "QVBUNDL1"
//   version    u32      1
//   nameLen    u32      bundle name length, at most kMaxNameBytes
//   name       nameLen bytes
//   count      u32      number of entries, at most kMaxEntries
//   dataSize   u64      bytes of the data block; the file ends exactly after it
//   entries    count x { u16 pathLen, path (pathLen bytes, original case), u8 kind, u64 offset, u64 size }
//   data       dataSize bytes; an entry's bytes are data[offset, offset + size)
//
// Entries are sorted by their look-up key (PathKey of the path); keys are unique.
#include <cstdint>

namespace qv::bundle_format {

inline constexpr char kMagic[8] = {'Q', 'V', 'B', 'U', 'N', 'D', 'L', '1'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kMaxNameBytes = 256;
inline constexpr std::uint32_t kMaxEntries = 1u << 20;
inline constexpr std::uint32_t kMaxPathBytes = 1024;
inline constexpr std::uint64_t kHeaderFixedBytes = 8 + 4 + 4;  // before the name
inline constexpr std::uint64_t kCountBytes = 4 + 8;            // count and dataSize
inline constexpr std::uint64_t kEntryFixedBytes = 2 + 1 + 8 + 8;

}  // namespace qv::bundle_format
