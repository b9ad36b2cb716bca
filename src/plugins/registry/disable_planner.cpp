/*
 * Works out which plugins change state when one is switched on or off, without applying anything.
 * Enabling walks down the requirements and takes each plugin it reaches off the disabled set;
 * disabling walks up to the plugins that depend on the target and adds them. Both work on sets
 * seeded from the caller's list, and the difference between the old and the new set becomes the
 * plan. Any failure returns a message and no plan.
 */
#include "plugins/registry/disable_planner.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "plugins/packages/manifest_checks.h"
#include "plugins/registry/identifiers.h"

namespace tavelu::plugins {

namespace {

using Ids = std::set<std::string, std::less<>>;

// Looks plugins up by ID and walks their requirements. It holds pointers into the caller's
// manifests, which must outlive it and must not be moved meanwhile.
class Planner {
 public:
  explicit Planner(std::span<const Manifest> manifests) {
    for (const Manifest& manifest : manifests) {
      auto [it, fresh] = by_id_.try_emplace(manifest.id, &manifest);
      if (!fresh) it->second = nullptr;  // more than one: ambiguous
    }
  }

  // A null entry means that several manifests share the ID, so it is refused instead of one being
  // picked.
  Result<const Manifest*, std::string> resolve(std::string_view id) const {
    const auto it = by_id_.find(id);
    if (it == by_id_.end()) return fail("Plugin not found: " + std::string(id));
    if (!it->second) return fail("Ambiguous duplicate plugin ID: " + std::string(id));
    return it->second;
  }

  // Depth-first over `requires`, in list order.
  Result<void, std::string> enable(std::string_view id, Ids& visiting, Ids& done, Ids& disabled) const {
    // Plugins required along two paths are handled once: if a needs b and c, and both need d, the
    // second visit to d ends here.
    if (done.contains(id)) return {};
    // visiting holds the chain now being walked, so meeting an ID again means a loop; a plugin
    // that requires itself fails here too.
    if (!visiting.insert(std::string(id)).second) return fail("Cyclic plugin dependency: " + std::string(id));
    auto manifest = resolve(id);
    if (!manifest.ok()) return fail(std::move(manifest).error());
    TAVELU_TRY(validate_plugin_manifest(*manifest.value()));
    if (!manifest.value()->enabled) return fail("Plugin " + std::string(id) + " has enabled=false in its manifest");
    for (const std::string& dependency : manifest.value()->requires_)
      TAVELU_TRY(enable(dependency, visiting, done, disabled));
    // Leaves the chain only after all its requirements have succeeded. Without this step, done
    // alone would still stop repeats, but visiting would no longer describe the current chain.
    visiting.erase(visiting.find(id));
    done.insert(std::string(id));
    if (const auto it = disabled.find(id); it != disabled.end()) disabled.erase(it);
    return {};
  }

 private:
  std::map<std::string, const Manifest*, std::less<>> by_id_;
};

// The target and every enabled plugin, not already disabled, that requires
// one of the closure.
Ids disabling_closure(std::span<const Manifest> manifests, const Ids& old_set, std::string_view id) {
  Ids closure{std::string(id)};
  // Repeats until a pass adds nothing, so manifest order does not matter. With c needing b listed
  // before b needing a, disabling a adds b in the first pass, c in the second, and the third ends
  // the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Manifest& manifest : manifests) {
      if (!manifest.enabled || old_set.contains(manifest.id) || closure.contains(manifest.id)) continue;
      const bool needs = std::any_of(manifest.requires_.begin(), manifest.requires_.end(),
                                     [&](const std::string& each) { return closure.contains(each); });
      if (needs) grew = closure.insert(manifest.id).second || grew;
    }
  }
  return closure;
}

}  // namespace

Result<PluginPlan, std::string> set_plugin_disabled(std::span<const Manifest> manifests,
                                                    std::span<const std::string> disabled, std::string_view id,
                                                    bool enabled) {
  if (!is_valid_plugin_id(id)) return fail(std::string("Invalid plugin ID"));
  const Planner planner(manifests);
  // The target must resolve when disabling as well, so an unknown or ambiguous ID never gets into
  // the plan.
  if (auto target = planner.resolve(id); !target.ok()) return fail(std::move(target).error());
  for (const std::string& each : disabled)
    if (!is_valid_plugin_id(each)) return fail(std::string("Invalid disabled plugin ID"));
  // The sets drop duplicates and sort, so the plan's list is ordered whatever order the caller
  // used.
  const Ids old_set(disabled.begin(), disabled.end());
  Ids new_set = old_set;
  if (enabled) {
    Ids visiting;
    Ids done;
    TAVELU_TRY(planner.enable(id, visiting, done, new_set));
  } else {
    const Ids closure = disabling_closure(manifests, old_set, id);
    // Tests the whole closure, so a plugin that a built-in core plugin depends on is refused as
    // well.
    for (std::string_view core : builtin_core_plugins)
      if (closure.contains(core)) return fail(std::string("Built-in core plugins cannot be disabled"));
    new_set.insert(closure.begin(), closure.end());
  }
  PluginPlan plan;
  plan.disabled.assign(new_set.begin(), new_set.end());
  // The union covers IDs that left the set and IDs that joined it. With nothing disabled and b
  // needing a, disabling a lists a and b, both with enabled false.
  Ids all = old_set;
  all.insert(new_set.begin(), new_set.end());
  for (const std::string& each : all) {
    const bool was = old_set.contains(each);
    const bool is = new_set.contains(each);
    if (was != is) plan.changes.push_back(PluginChange{each, !is});
  }
  // Asking for a state that already holds yields no changes and so no restart.
  plan.restart_required = !plan.changes.empty();
  return plan;
}

json::Value plugin_plan_to_value(const PluginPlan& plan) {
  // Started as arrays, so that a plan without changes still gives an empty list.
  json::Value changes = json::Value::array();
  for (const PluginChange& change : plan.changes) changes.push_back({{"id", change.id}, {"enabled", change.enabled}});
  json::Value disabled = json::Value::array();
  for (const std::string& id : plan.disabled) disabled.push_back(id);
  return {{"disabled", std::move(disabled)}, {"changes", std::move(changes)}, {"restart_required", plan.restart_required}};
}

}  // namespace tavelu::plugins
