#pragma once
// The fixed values every replay journal is built on. Changing any of them
// makes every journal and project written before unreadable: none verifies.
//
//   chain start: SHA-256 of the ASCII text "TaVeLu replay chain start"
//   no state:    SHA-256 of the ASCII text "TaVeLu replay no state"
//   mask tag:    the 18 ASCII characters "TaVeLu A8 masks v1" and one zero byte

#include <array>
#include <cstdint>

namespace tavelu::engine::replay {

using Digest = std::array<std::uint8_t, 32>;

// The "previous" chain value of a journal's first record.
inline constexpr Digest kChainInitialValue = {
    0x8b, 0x00, 0xe7, 0x65, 0xf2, 0x94, 0x8f, 0xff, 0x4d, 0x72, 0x78, 0xe8, 0xa7, 0xc4, 0xfd, 0x7c,
    0xf4, 0x94, 0xed, 0xb3, 0x58, 0xbf, 0x29, 0xaa, 0xfe, 0xbb, 0xd7, 0xb7, 0xb1, 0xb4, 0x4d, 0x06};

// Stands for the state hash of a state that does not exist (the genesis
// entry's "before").
inline constexpr Digest kNoStateValue = {
    0x79, 0x4e, 0x23, 0xb6, 0xe9, 0x9a, 0x2c, 0xdb, 0x96, 0xf4, 0xfb, 0xed, 0x44, 0x11, 0xb9, 0xfa,
    0xfe, 0xc8, 0x0d, 0x50, 0x31, 0xfb, 0x96, 0x3f, 0x1e, 0xc5, 0x59, 0x88, 0xa2, 0xa1, 0x28, 0x12};

// Opens the raster-mask part of a state hash.
inline constexpr std::array<std::uint8_t, 19> kMaskDomainTag = {'T', 'a', 'V', 'e', 'L', 'u', ' ', 'A', '8', ' ',
                                                                'm', 'a', 's', 'k', 's', ' ', 'v', '1', 0};

// The journal's file layout: magic, then records of a length, a chain value
// and the payload; an archive ends with a footer.
inline constexpr std::uint64_t kJournalMagicBytes = 8;
inline constexpr std::uint64_t kRecordHeaderBytes = 36;
inline constexpr std::uint64_t kArchiveFooterBytes = 44;
inline constexpr std::array<std::uint8_t, 8> kJournalMagic = {'T', 'V', 'R', 'P', 'L', 'Y', '0', '2'};

// Limits of one journal.
inline constexpr std::uint64_t kMaxPayloadBytes = std::uint64_t{1} << 30;
// Room is left for this record's header and an archive footer in 1 GiB.
inline constexpr std::uint64_t kMaxJournalBytes = (std::uint64_t{1} << 30) - kRecordHeaderBytes - kArchiveFooterBytes;
inline constexpr std::uint64_t kMaxSequence = 999999;
inline constexpr std::uint64_t kMaxMaskChanges = 131072;

}  // namespace tavelu::engine::replay
