#pragma once
// The tool contact in progress as the document keeps it: the admission record
// and what the painting session keeps for the contact, both reset whenever the
// pending before-state is committed, and the token of the latest admission.

#include <any>
#include <cstdint>
#include <optional>

namespace tavelu::engine {

struct AdmittedContact {
  bool admitted = false;
  uint64_t token = 0;
  uint64_t mask_id = 0;
  uint64_t plane_index = 0;
  uint64_t mask_storage_stamp = 0;
};

// Its contents belong to the painting session.
struct ContactBookkeeping {
  std::any contact;
  std::optional<bool> flag;
  float value = 0.0f;
};

struct ContactState {
  AdmittedContact admitted;
  ContactBookkeeping bookkeeping;
  // Advanced at every contact admission, so a lease of an earlier contact
  // never matches.
  uint64_t token = 0;
};

}  // namespace tavelu::engine
