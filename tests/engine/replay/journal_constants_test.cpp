// The fixed values of every journal. Their bytes were computed apart from
// the code (Python hashlib over the labels) and must never change: every
// journal and project written before would stop verifying.

#include "engine/replay/journal_constants.h"

#include <gtest/gtest.h>

#include <string>

#include "common/hex_digest.h"

namespace tavelu::engine::replay {
namespace {

TEST(JournalConstants, KeepTheirBytes) {
  // hashlib.sha256(b"TaVeLu replay chain start").hexdigest()
  EXPECT_EQ(hex_digest_string(kChainInitialValue), "8b00e765f2948fff4d7278e8a7c4fd7cf494edb358bf29aafebbd7b7b1b44d06");
  // hashlib.sha256(b"TaVeLu replay no state").hexdigest()
  EXPECT_EQ(hex_digest_string(kNoStateValue), "794e23b6e99a2cdb96f4fbed4411b9fafec80d5031fb963f1ec55988a2a12812");
  EXPECT_EQ(lower_hex_string(kMaskDomainTag), "546156654c75204138206d61736b7320763100");
  EXPECT_EQ(std::string(kJournalMagic.begin(), kJournalMagic.end()), "TVRPLY02");
}

}  // namespace
}  // namespace tavelu::engine::replay
